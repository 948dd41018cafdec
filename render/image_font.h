// ImageFont: proportional text whose glyphs are cut from one picture, a horizontal strip with the
// glyphs side by side separated by columns of pure black. Glyphs are added to the destination
// with addBlend, so black is transparent. Owns the strip and the glyph tables.
#pragma once

#include <cstdint>

class Canvas;

class ImageFont {
public:
    Canvas* image;        // the glyph strip
    int32_t* glyphX;      // per glyph: its first column in the strip
    int32_t* glyphWidth;  // per glyph: its width; 0 for a glyph the strip does not hold
    int32_t* charMap;     // 256 entries: glyph index of every byte, 0 for bytes not in the font
    int32_t glyphHeight;  // the strip's height
    int32_t clipTop;      // first destination row text may touch; 0 at first
    int32_t clipBottom;   // last destination row text may touch; 1024 at first

    // Loads the strip from an image file; a missing file ends the game with "File not found: %s".
    // `characters` lists the glyphs of the strip in order, left to right.
    ImageFont(const char* path, const char* characters);
    // Takes ownership of an already loaded strip. A null strip or character list is refused with
    // std::invalid_argument (the strip, if any, is released first).
    ImageFont(Canvas* image, const char* characters);
    ~ImageFont();

    ImageFont(const ImageFont&) = delete;
    ImageFont& operator=(const ImageFont&) = delete;

    // Draws the text with the top-left of its first glyph at (x, y): 2 pixels between glyphs, 4
    // for a space. Rows outside clipTop..clipBottom are skipped, and drawing stops after the glyph
    // that reaches the destination's right edge. Every pixel is also clipped to the destination,
    // so `clipRight`, which asks for clipping at the right edge, changes nothing.
    void print(Canvas* destination, const char* text, int32_t x, int32_t y, bool clipRight) const;
    // Draws the text centred horizontally on the destination; a text too wide to measure
    // (textWidth INT32_MAX) starts far left of it and shows only what reaches it.
    void printCentred(Canvas* destination, const char* text, int32_t y) const;
    // The pixels print advances over the text, the 2 after the last glyph included; INT32_MAX
    // for a text wider than that.
    int32_t textWidth(const char* text) const;

private:
    void findGlyphs(int32_t count);
};
