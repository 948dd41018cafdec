// Canvas: a rectangle of 32-bit pixel words (0xAARRGGBB, blue in the low byte) with the drawing
// primitives, the built-in 5x5 text and the canvas-to-canvas operations. The screen is one canvas;
// every picture of the game is loaded into a canvas of its own.
#pragma once

#include <cstdint>

class Canvas {
public:
    // Pixel (x, y) is pixels[y * pitch + x]. A buffer the canvas allocates is 64-byte aligned.
    uint32_t* pixels;
    int32_t width;
    int32_t height;
    int32_t pitch;  // in pixels; equal to width for every canvas the canvas allocates itself
    // Built-in text: 51 slots of 5 rows of 5 bytes, 'o' for a dot and ':' for a blank.
    char glyphs[51][5][5];
    int32_t charMap[256];  // glyph slot for every byte of a text
    bool ownsPixels;       // false for a canvas built over a caller's buffer

    // Wraps a caller's buffer; the buffer stays the caller's and is never freed here.
    Canvas(int32_t width, int32_t height, uint32_t* pixels, int32_t pitch);
    // Allocates width x height uninitialised pixels. A failed allocation leaves a 0 x 0 canvas.
    Canvas(int32_t width, int32_t height);
    // Loads an image file (render/image_loader.h); a relative path is read from the data folder (platform/data_folder.h).
    // A missing file ends the game with "File not found: %s" (and, when no data folder was found,
    // the places looked), one that cannot be opened or decoded with "Cannot read image: %s".
    explicit Canvas(const char* path);
    ~Canvas();

    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    // Reads an image file into this canvas, replacing its pixels. Returns false, leaving a 0 x 0
    // canvas, when the file cannot be read or decoded as a sane image.
    bool loadImage(const char* path);

    // Primitives. Colours are written unchanged, top byte included.
    void clear(uint32_t colour);
    void plot(int32_t x, int32_t y, uint32_t colour);
    // Drops the whole line when an end lies off the canvas or is not a finite number. Steps
    // along the longer axis: pixel i is at start + i * (end - start) / steps, cut toward zero, so
    // a line between whole-number points covers both of them; ends that coincide set one pixel.
    void drawLine(float x0, float y0, float x1, float y1, uint32_t colour);
    // Outline with both corners inclusive; each edge is kept or dropped on its own.
    void drawRect(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t colour);
    // Filled with both corners inclusive; clipped to the canvas.
    void fillRect(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t colour);

    // Built-in 5x5 text: each dot gets a black shadow beneath it, 6 pixels per character.
    void initCharset();
    // Copies five bytes of each row into slot index (0 to 49; others are ignored). Each row must
    // hold at least five bytes: the caller's duty, as the copy does not look for an end.
    void setGlyph(int index, const char* row0, const char* row1, const char* row2, const char* row3,
                  const char* row4);
    // Clipped at the canvas edges, a character cell at a time.
    void print(const char* text, int32_t x, int32_t y, uint32_t colour);
    void printCentred(const char* text, int32_t y, uint32_t colour);

    // Canvas-to-canvas operations; the copies clip against the destination at all four edges.
    void copyTo(Canvas* destination, int32_t x, int32_t y) const;
    void addCopyTo(Canvas* destination, int32_t x, int32_t y) const;
    // Each channel times factor / 32, wrapping rather than saturating; the top byte becomes 0.
    void scaleColour(uint32_t factor);
    // Fills this whole canvas with a bilinear resampling of the source, in 10-bit fixed point.
    void resample(const Canvas* source);

private:
    void releasePixels();
};

// Adds two pixel words channel by channel with saturation; the result's top byte is 0.
inline uint32_t addBlend(uint32_t a, uint32_t b) {
    uint32_t blue = (a & 0xFFu) + (b & 0xFFu);
    uint32_t green = ((a >> 8) & 0xFFu) + ((b >> 8) & 0xFFu);
    uint32_t red = ((a >> 16) & 0xFFu) + ((b >> 16) & 0xFFu);
    if (blue > 0xFFu) blue = 0xFFu;
    if (green > 0xFFu) green = 0xFFu;
    if (red > 0xFFu) red = 0xFFu;
    return (red << 16) | (green << 8) | blue;
}
