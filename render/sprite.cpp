#include "render/sprite.h"

#include <emmintrin.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <stdexcept>

#include "render/canvas.h"
#include "render/clip_rect.h"

namespace {

constexpr uint32_t colourBits = 0x00FFFFFFu;

// One visible run of a row: source and destination start at the first column to draw, callers
// clip. Transparent words (colour bits 0) leave the destination as it is.
template <bool additive>
void drawRun(const uint32_t* source, uint32_t* destination, int32_t count) {
    const __m128i colourMask = _mm_set1_epi32(static_cast<int>(colourBits));
    const __m128i zero = _mm_setzero_si128();
    int32_t i = 0;
    for (; i + 4 <= count; i += 4) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + i));
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(destination + i));
        const __m128i transparent = _mm_cmpeq_epi32(_mm_and_si128(s, colourMask), zero);
        __m128i drawn = s;
        if (additive) drawn = _mm_and_si128(_mm_adds_epu8(s, d), colourMask);
        const __m128i result =
            _mm_or_si128(_mm_and_si128(transparent, d), _mm_andnot_si128(transparent, drawn));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(destination + i), result);
    }
    for (; i < count; ++i) {
        const uint32_t s = source[i];
        if ((s & colourBits) == 0) continue;
        destination[i] = additive ? addBlend(s, destination[i]) : s;
    }
}

// The visible rows of the clipped frame: each row's lead-in and tail of transparent words are
// skipped by the tables built at construction, and an opaque row of a copy is one memcpy.
template <bool additive>
void drawRows(const Sprite& sprite, const ClipRect& clip, Canvas* destination) {
    const int32_t* rowStarts = sprite.rowStarts[sprite.frame];
    const Sprite::RowSpan* spans = sprite.rowSpansOf(sprite.frame);
    const int32_t firstColumn = static_cast<int32_t>(clip.skipX);
    const int32_t endColumn = firstColumn + clip.width;
    const int32_t firstRow = static_cast<int32_t>(clip.skipY);
    const uint32_t* sourceRow = sprite.image->pixels + sprite.frame * sprite.frameWidth +
                                static_cast<ptrdiff_t>(firstRow) * sprite.stride;
    // The destination pixel of the first visible column: frame column c lands at
    // targetRow + (c - firstColumn).
    uint32_t* targetRow =
        destination->pixels + static_cast<ptrdiff_t>(clip.y) * destination->pitch + clip.x;
    for (int32_t r = firstRow; r < firstRow + clip.height; ++r) {
        const int32_t start = std::max(rowStarts[r], firstColumn);
        const int32_t end = std::min(spans[r].end, endColumn);
        if (start < end) {
            if (!additive && spans[r].opaque) {
                std::memcpy(targetRow + (start - firstColumn), sourceRow + start,
                            static_cast<size_t>(end - start) * sizeof(uint32_t));
            } else {
                drawRun<additive>(sourceRow + start, targetRow + (start - firstColumn),
                                  end - start);
            }
        }
        sourceRow += sprite.stride;
        targetRow += destination->pitch;
    }
}

}  // namespace

Sprite::Sprite(Canvas* image, uint32_t frameCount)
    : frameWidth(0),
      frameHeight(0),
      stride(0),
      frameCount(frameCount),
      frame(0),
      flags(0),
      rowStarts(nullptr),
      image(image),
      rowSpans(nullptr) {
    if (image == nullptr || frameCount == 0) {
        delete image;
        throw std::invalid_argument("Sprite needs a picture and at least one frame");
    }
    frameWidth = static_cast<int32_t>(static_cast<uint32_t>(image->width) / frameCount);
    frameHeight = image->height;
    stride = image->width;
    try {
        buildRowStarts();
    } catch (...) {
        // The destructor does not run for a constructor that throws: the picture the sprite
        // took over is released here (buildRowStarts has released its own tables).
        delete image;
        this->image = nullptr;
        throw;
    }
}

Sprite::~Sprite() {
    delete image;
    releaseRowTables();
}

void Sprite::releaseRowTables() {
    if (rowStarts != nullptr) {
        for (uint32_t f = 0; f < frameCount; ++f) delete[] rowStarts[f];
    }
    delete[] rowStarts;
    delete[] rowSpans;
    rowStarts = nullptr;
    rowSpans = nullptr;
}

void Sprite::buildRowStarts() {
    releaseRowTables();  // a rebuild after the picture changed replaces the old tables
    const size_t rows = static_cast<size_t>(std::max(frameHeight, 0));
    try {
        // Null entries until each row table is made, so that a failure part way releases only
        // the tables that exist.
        rowStarts = new int32_t*[frameCount]();
        rowSpans = new RowSpan[static_cast<size_t>(frameCount) * rows];
        for (uint32_t f = 0; f < frameCount; ++f) rowStarts[f] = new int32_t[rows];
    } catch (...) {
        releaseRowTables();
        throw;
    }
    for (uint32_t f = 0; f < frameCount; ++f) {
        RowSpan* spans = rowSpans + f * rows;
        for (size_t r = 0; r < rows; ++r) {
            const uint32_t* row = image->pixels + r * stride + f * frameWidth;
            rowStarts[f][r] = frameWidth;
            for (int32_t c = 0; c < frameWidth; ++c) {
                if (row[c] != 0) {
                    rowStarts[f][r] = c;
                    break;
                }
            }
            int32_t end = frameWidth;
            while (end > 0 && (row[end - 1] & colourBits) == 0) --end;
            spans[r].end = end;
            spans[r].opaque = frameWidth > 0 &&
                              std::all_of(row, row + frameWidth,
                                          [](uint32_t word) { return (word & colourBits) != 0; });
        }
    }
}

const Sprite::RowSpan* Sprite::rowSpansOf(uint32_t f) const {
    return rowSpans + static_cast<size_t>(f) * static_cast<size_t>(std::max(frameHeight, 0));
}

void Sprite::draw(int32_t x, int32_t y, Canvas* destination) const {
    ClipRect clip;
    if (destination == nullptr || frame >= frameCount ||
        !clipToCanvas(*destination, x, y, frameWidth, frameHeight, &clip)) {
        return;
    }
    if (flags & Additive) {
        drawRows<true>(*this, clip, destination);
    } else {
        drawRows<false>(*this, clip, destination);
    }
}

void Sprite::drawScaled(int32_t x, int32_t y, int32_t w, int32_t h, Canvas* destination) const {
    if (destination == nullptr || w < 1 || h < 1 || frameWidth <= 0 || frameHeight <= 0) return;
    ClipRect clip;
    if (!clipToCanvas(*destination, x, y, w, h, &clip)) return;
    const float xScale = static_cast<float>(frameWidth) * (1.0f / static_cast<float>(w));
    const float yScale = static_cast<float>(frameHeight) * (1.0f / static_cast<float>(h));
    uint32_t* targetRow =
        destination->pixels + static_cast<ptrdiff_t>(clip.y) * destination->pitch + clip.x;
    // Accepted cost: a multiply and a clamp per pixel rather than a precomputed column table; the
    // game itself draws nothing scaled, and stepping by addition would round differently.
    for (int64_t j = clip.skipY; j < clip.skipY + clip.height; ++j) {
        const int32_t sy =
            std::min(static_cast<int32_t>(yScale * static_cast<float>(j)), frameHeight - 1);
        const uint32_t* sourceRow = image->pixels + static_cast<ptrdiff_t>(sy) * stride;
        for (int32_t i = 0; i < clip.width; ++i) {
            const int32_t sx = std::min(
                static_cast<int32_t>(xScale * static_cast<float>(clip.skipX + i)), frameWidth - 1);
            const uint32_t s = sourceRow[sx];
            if ((s & colourBits) != 0) targetRow[i] = s;
        }
        targetRow += destination->pitch;
    }
}
