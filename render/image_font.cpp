#include "render/image_font.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstring>
#include <stdexcept>

#include "render/canvas.h"
#include "render/clip_rect.h"

namespace {

constexpr int32_t glyphSpacing = 2;
constexpr int32_t spaceAdvance = 4;

}  // namespace

ImageFont::ImageFont(const char* path, const char* characters)
    : ImageFont(new Canvas(path), characters) {}

ImageFont::ImageFont(Canvas* image, const char* characters)
    : image(image),
      glyphX(nullptr),
      glyphWidth(nullptr),
      charMap(nullptr),
      glyphHeight(0),
      clipTop(0),
      clipBottom(1024) {
    if (image == nullptr || characters == nullptr) {
        delete image;
        throw std::invalid_argument("ImageFont needs a strip and its character list");
    }
    const int32_t count = static_cast<int32_t>(std::strlen(characters));
    // At least one entry, so that glyph 0, which every unknown byte draws, always exists; every
    // glyph starts out empty until the scan finds its run.
    const int32_t entries = std::max(count, 1);
    glyphX = new int32_t[entries]();
    glyphWidth = new int32_t[entries]();
    charMap = new int32_t[256]();
    // A character listed twice maps to its last position.
    for (int32_t i = 0; i < count; ++i) {
        charMap[static_cast<unsigned char>(characters[i])] = i;
    }
    glyphHeight = image->height;
    findGlyphs(count);
}

ImageFont::~ImageFont() {
    delete image;
    delete[] charMap;
    delete[] glyphWidth;
    delete[] glyphX;
}

// One pass over the strip's columns: glyph k is the k-th run of columns with a coloured pixel.
// A run is recorded when the empty column after it is reached, so a run touching the strip's
// last column is never recorded and its glyph keeps width 0.
void ImageFont::findGlyphs(int32_t count) {
    if (image->pixels == nullptr) return;
    const ptrdiff_t pitch = image->pitch;
    int32_t found = 0;
    int32_t start = 0;
    bool previousEmpty = true;
    for (int32_t column = 0; column < image->width && found < count; ++column) {
        bool lit = false;
        const uint32_t* pixel = image->pixels + column;
        for (int32_t row = 0; row < image->height && !lit; ++row, pixel += pitch) {
            lit = (*pixel & 0x00FFFFFFu) != 0;
        }
        if (lit && previousEmpty) start = column;
        if (!lit && !previousEmpty) {
            glyphX[found] = start;
            glyphWidth[found] = column - start;
            ++found;
        }
        previousEmpty = !lit;
    }
}

void ImageFont::print(Canvas* destination, const char* text, int32_t x, int32_t y,
                      bool clipRight) const {
    // Every pixel is clipped to the destination below, the right edge included.
    static_cast<void>(clipRight);
    if (destination == nullptr || destination->pixels == nullptr || text == nullptr) return;
    if (image->pixels == nullptr) return;

    // The area text may touch: the destination, less the rows outside clipTop..clipBottom.
    const int64_t areaTop = std::max(clipTop, 0);
    const int64_t areaBottom = std::min<int64_t>(int64_t{clipBottom} + 1, destination->height);
    const int64_t rightEdge = destination->width;
    const ptrdiff_t stripPitch = image->pitch;
    const ptrdiff_t destinationPitch = destination->pitch;

    int64_t cursor = x;
    for (const unsigned char* byte = reinterpret_cast<const unsigned char*>(text); *byte != 0;
         ++byte) {
        if (*byte == ' ') {
            cursor += spaceAdvance;
            continue;
        }
        const int32_t glyph = charMap[*byte];
        ClipRect clip;
        if (clipToArea(cursor, y, glyphWidth[glyph], glyphHeight, 0, areaTop, rightEdge, areaBottom,
                       &clip)) {
            const uint32_t* strip =
                image->pixels + clip.skipY * stripPitch + glyphX[glyph] + clip.skipX;
            uint32_t* target = destination->pixels + clip.y * destinationPitch + clip.x;
            for (int32_t row = 0; row < clip.height; ++row) {
                for (int32_t k = 0; k < clip.width; ++k) {
                    if (strip[k] != 0) target[k] = addBlend(strip[k], target[k]);
                }
                strip += stripPitch;
                target += destinationPitch;
            }
        }
        cursor += glyphWidth[glyph] + glyphSpacing;
        // Whatever follows would lie wholly past the right edge.
        if (cursor >= rightEdge) return;
    }
}

void ImageFont::printCentred(Canvas* destination, const char* text, int32_t y) const {
    if (destination == nullptr || text == nullptr) return;
    const int32_t x = (destination->width - textWidth(text)) / 2;
    print(destination, text, x, y, false);
}

int32_t ImageFont::textWidth(const char* text) const {
    if (text == nullptr) return 0;
    // Summed in 64 bits: a long text of wide glyphs passes the 32-bit range, and the width then
    // stays at the largest 32-bit value.
    constexpr int64_t widest = INT32_MAX;
    int64_t width = 0;
    for (const unsigned char* byte = reinterpret_cast<const unsigned char*>(text); *byte != 0;
         ++byte) {
        width += *byte == ' ' ? spaceAdvance : int64_t{glyphWidth[charMap[*byte]]} + glyphSpacing;
        if (width >= widest) return INT32_MAX;
    }
    return static_cast<int32_t>(width);
}
