#include "render/sprite.h"

#include <emmintrin.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <stdexcept>

#include "render/canvas.h"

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

template <bool additive>
void drawRows(const Sprite& sprite, int32_t x, int32_t y, int32_t xs, int32_t xe, int32_t ys,
              int32_t ye, Canvas* destination) {
    const int32_t* rowStarts = sprite.rowStarts[sprite.frame];
    const uint32_t* frameOrigin = sprite.image->pixels + sprite.frame * sprite.frameWidth;
    const Sprite::RowSpan* spans = sprite.rowSpansOf(sprite.frame);
    for (int32_t ty = ys; ty < ye; ++ty) {
        const int32_t r = ty - y;
        const int32_t start = std::max(rowStarts[r] + x, xs);
        const int32_t end = std::min(spans[r].end + x, xe);
        if (start >= end) continue;
        const uint32_t* source =
            frameOrigin + static_cast<ptrdiff_t>(r) * sprite.stride + (start - x);
        uint32_t* target =
            destination->pixels + static_cast<ptrdiff_t>(ty) * destination->pitch + start;
        if (!additive && spans[r].opaque) {
            std::memcpy(target, source, static_cast<size_t>(end - start) * sizeof(uint32_t));
        } else {
            drawRun<additive>(source, target, end - start);
        }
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
    if (destination == nullptr) return;
    const int32_t fw = frameWidth;
    const int32_t fh = frameHeight;
    const int32_t w = destination->width;
    const int32_t h = destination->height;
    if (frame >= frameCount || destination->pixels == nullptr) return;
    // Quick rejection, in 64 bits so that no position overflows.
    if (int64_t{x} < -int64_t{fw} || int64_t{x} > int64_t{w} + fw) return;
    if (int64_t{y} < -int64_t{fh} || int64_t{y} > int64_t{h} + fh) return;
    const int32_t xs = std::max(x, 0);
    const int32_t xe = std::min(x + fw, w);
    const int32_t ys = std::max(y, 0);
    const int32_t ye = std::min(y + fh, h);
    if (xe <= xs || ye <= ys) return;
    if (flags & Additive) {
        drawRows<true>(*this, x, y, xs, xe, ys, ye, destination);
    } else {
        drawRows<false>(*this, x, y, xs, xe, ys, ye, destination);
    }
}

void Sprite::drawScaled(int32_t x, int32_t y, int32_t w, int32_t h, Canvas* destination) const {
    if (destination == nullptr || destination->pixels == nullptr) return;
    if (w < 1 || h < 1 || frameWidth <= 0 || frameHeight <= 0) return;
    // Only the part of the w x h rectangle that lies on the destination is visited.
    const int64_t iBegin = std::max<int64_t>(0, -int64_t{x});
    const int64_t iEnd = std::min<int64_t>(w, int64_t{destination->width} - x);
    const int64_t jBegin = std::max<int64_t>(0, -int64_t{y});
    const int64_t jEnd = std::min<int64_t>(h, int64_t{destination->height} - y);
    const float xScale = static_cast<float>(frameWidth) * (1.0f / static_cast<float>(w));
    const float yScale = static_cast<float>(frameHeight) * (1.0f / static_cast<float>(h));
    for (int64_t j = jBegin; j < jEnd; ++j) {
        const int32_t sy =
            std::min(static_cast<int32_t>(yScale * static_cast<float>(j)), frameHeight - 1);
        const uint32_t* sourceRow = image->pixels + static_cast<ptrdiff_t>(sy) * stride;
        uint32_t* targetRow = destination->pixels + (y + j) * destination->pitch;
        for (int64_t i = iBegin; i < iEnd; ++i) {
            const int32_t sx =
                std::min(static_cast<int32_t>(xScale * static_cast<float>(i)), frameWidth - 1);
            const uint32_t s = sourceRow[sx];
            if ((s & colourBits) != 0) targetRow[x + i] = s;
        }
    }
}
