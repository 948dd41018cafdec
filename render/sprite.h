// Sprite: a picture cut into equal frames side by side, drawn onto a canvas with pure black
// (low 24 bits 0) as the transparent colour, clipped at the destination's edges.
#pragma once

#include <cstdint>

class Canvas;

class Sprite {
public:
    enum : uint32_t { Additive = 1u };  // bit of flags: draw adds with addBlend instead of copying

    int32_t frameWidth;   // picture width / frameCount, truncated
    int32_t frameHeight;  // picture height
    int32_t stride;       // picture row stride in pixels: its width
    uint32_t frameCount;
    uint32_t frame;  // frame shown by draw
    uint32_t flags;
    // rowStarts[f][r]: first column (within frame f) of row r whose word is not 0, or frameWidth
    // when the row has none. Built once at construction; lets draw skip each row's empty lead-in.
    int32_t** rowStarts;
    // The picture, released with the sprite. A sprite that draws with a shared picture sets this
    // to null before it is destroyed, so that the owner of the picture releases it once.
    Canvas* image;

    // Takes ownership of the picture. A null picture or a frame count of 0 is refused with
    // std::invalid_argument, and row tables that cannot be allocated (a huge frame count) with
    // std::bad_alloc; either way the picture, if any, is released first. The picture's pitch
    // must equal its width, as for every canvas that allocates or loads its own pixels: the
    // caller's duty, as the sprite steps from row to row by the width.
    Sprite(Canvas* image, uint32_t frameCount);
    ~Sprite();

    Sprite(const Sprite&) = delete;
    Sprite& operator=(const Sprite&) = delete;

    // Draws the current frame with its top-left pixel at (x, y), clipped. A null or empty
    // destination is ignored.
    void draw(int32_t x, int32_t y, Canvas* destination) const;
    // Stretches the first frame to w x h at (x, y); copy only, clipped. A null or
    // empty destination is ignored.
    void drawScaled(int32_t x, int32_t y, int32_t w, int32_t h, Canvas* destination) const;
    // Rebuilds the row tables from the picture. After swapping in another picture the caller
    // first sets frameWidth, frameHeight and stride for it: the tables are read from the picture
    // with those sizes. If the tables cannot be allocated it throws std::bad_alloc and leaves
    // none, and the sprite must then not be drawn.
    void buildRowStarts();

    // What draw needs beyond rowStarts, per frame and row, built with it: where the row's
    // visible pixels end (one past the last, 0 for an empty row), and whether every pixel of the
    // row is visible, so that a copy draws it as one block.
    struct RowSpan {
        int32_t end;
        bool opaque;
    };
    const RowSpan* rowSpansOf(uint32_t frame) const;

private:
    void releaseRowTables();

    RowSpan* rowSpans;
};
