// Whole-canvas operations: the two clipped copies, colour scaling and bilinear resampling.
// The pixel loops use SSE2, which every x86-64 processor has.
#include <emmintrin.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>

#include "render/canvas.h"
#include "render/clip_rect.h"

namespace {

// The rectangle a copy works on once it has been clipped against the destination.
struct CopyRect {
    const uint32_t* source;  // first source pixel used
    uint32_t* destination;   // first destination pixel written
    ptrdiff_t sourcePitch;
    ptrdiff_t destinationPitch;
    int32_t width;
    int32_t height;
};

// Clips the source placed at (x, y) against the destination, shifting the first source pixel by
// what the destination lost at the left and top. Returns false when nothing is left.
bool clipCopy(const Canvas& source, const Canvas& destination, int32_t x, int32_t y,
              CopyRect* rect) {
    ClipRect clip;
    if (source.pixels == nullptr ||
        !clipToCanvas(destination, x, y, source.width, source.height, &clip)) {
        return false;
    }
    rect->sourcePitch = source.pitch;
    rect->destinationPitch = destination.pitch;
    rect->source = source.pixels + clip.skipY * rect->sourcePitch + clip.skipX;
    rect->destination = destination.pixels + clip.y * rect->destinationPitch + clip.x;
    rect->width = clip.width;
    rect->height = clip.height;
    return true;
}

// A canvas copied onto itself (or onto another canvas over the same buffer with the same pitch)
// must read every source pixel before it is overwritten. When the destination lies later in
// memory than the source and the two spans meet, rows go bottom up and pixels right to left, as
// memmove does; otherwise the usual order is already safe.
bool mustCopyBackward(const CopyRect& rect) {
    const uintptr_t sourceStart = reinterpret_cast<uintptr_t>(rect.source);
    const uintptr_t destinationStart = reinterpret_cast<uintptr_t>(rect.destination);
    const uintptr_t sourceEnd = reinterpret_cast<uintptr_t>(
        rect.source + (rect.height - 1) * rect.sourcePitch + rect.width);
    const uintptr_t destinationEnd = reinterpret_cast<uintptr_t>(
        rect.destination + (rect.height - 1) * rect.destinationPitch + rect.width);
    const bool overlap = sourceStart < destinationEnd && destinationStart < sourceEnd;
    return overlap && destinationStart > sourceStart;
}

// Keeps the three colour bytes of each word; results of addBlend and the resampler have a zero
// top byte.
inline __m128i colourMask() {
    return _mm_set1_epi32(0x00FFFFFF);
}

// addBlend of four words at once: a saturating byte add, then the top byte cleared.
inline void addFour(const uint32_t* source, uint32_t* destination) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(destination));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(destination),
                     _mm_and_si128(_mm_adds_epu8(a, b), colourMask()));
}

void addRowForward(const uint32_t* source, uint32_t* destination, int32_t count) {
    int32_t i = 0;
    for (; i + 8 <= count; i += 8) {
        addFour(source + i, destination + i);
        addFour(source + i + 4, destination + i + 4);
    }
    for (; i + 4 <= count; i += 4) addFour(source + i, destination + i);
    for (; i < count; ++i) destination[i] = addBlend(source[i], destination[i]);
}

// Each block is loaded whole before it is stored, and blocks go from the right end, so a source
// lying just left of its destination in the same row is read before it is overwritten.
void addRowBackward(const uint32_t* source, uint32_t* destination, int32_t count) {
    int32_t i = count;
    for (; i >= 4; i -= 4) addFour(source + i - 4, destination + i - 4);
    for (; i > 0; --i) destination[i - 1] = addBlend(source[i - 1], destination[i - 1]);
}

inline uint32_t scaleWord(uint32_t word, uint32_t factor) {
    const uint32_t green = (((word & 0x0000FF00u) * factor) >> 5) & 0x0000FF00u;
    const uint32_t redBlue = (((word & 0x00FF00FFu) * factor) >> 5) & 0x00FF00FFu;
    return green + redBlue;
}

// scaleWord on four words at once in 16-bit lanes, which SSE2 multiplies directly. Each kept
// channel byte comes from bits 5-12 of a 16-bit half of a product, and the low 16 bits of a
// product need only the low 16 bits of the factor. Red shares its 32-bit product with blue, so
// it also receives bits 16-31 of blue x factor: blue x (factor's high half) plus the high half
// of blue x (factor's low half). Up to a factor of 257 that carry is always 0 and is skipped.
template <bool BlueCarries>
void scaleWords(uint32_t* words, size_t count, uint32_t factor) {
    const __m128i factorLow = _mm_set1_epi16(static_cast<int16_t>(factor & 0xFFFFu));
    const __m128i factorHigh = _mm_set1_epi16(static_cast<int16_t>(factor >> 16));
    const __m128i redBlueMask = _mm_set1_epi32(0x00FF00FF);
    const __m128i greenMask = _mm_set1_epi32(0x0000FF00);
    size_t i = 0;
    for (; i + 4 <= count; i += 4) {
        __m128i* block = reinterpret_cast<__m128i*>(words + i);
        const __m128i word = _mm_loadu_si128(block);
        const __m128i redBlue = _mm_and_si128(word, redBlueMask);
        __m128i redBlueProduct = _mm_mullo_epi16(redBlue, factorLow);
        if constexpr (BlueCarries) {
            const __m128i carry = _mm_add_epi16(_mm_mullo_epi16(redBlue, factorHigh),
                                                _mm_mulhi_epu16(redBlue, factorLow));
            redBlueProduct = _mm_add_epi16(redBlueProduct, _mm_slli_epi32(carry, 16));
        }
        // Green x 8 times the factor puts bits 5-12 of green x factor in the green byte.
        const __m128i greenTimes8 = _mm_srli_epi16(_mm_and_si128(word, greenMask), 5);
        const __m128i green = _mm_and_si128(_mm_mullo_epi16(greenTimes8, factorLow), greenMask);
        const __m128i redBlueScaled = _mm_and_si128(_mm_srli_epi16(redBlueProduct, 5), redBlueMask);
        _mm_storeu_si128(block, _mm_or_si128(redBlueScaled, green));
    }
    for (; i < count; ++i) words[i] = scaleWord(words[i], factor);
}

// One resampled pixel straight from the four taps and their weights (0-255 each).
inline uint32_t blendTaps(uint32_t p00, uint32_t p10, uint32_t p01, uint32_t p11, uint32_t w00,
                          uint32_t w10, uint32_t w01, uint32_t w11) {
    uint32_t result = 0;
    for (uint32_t mask : {0x00FF0000u, 0x0000FF00u, 0x000000FFu}) {
        result +=
            (((p00 & mask) * w00 + (p10 & mask) * w10 + (p01 & mask) * w01 + (p11 & mask) * w11) >>
             8) &
            mask;
    }
    return result;
}

// Sources wider or taller than this would overflow the 10-bit fixed-point positions.
constexpr int32_t maxResampleSide = INT32_MAX / 1024;
// Columns whose horizontal terms are prepared together, on the stack.
constexpr int32_t columnBatch = 1024;

// The weights of one destination column, ready for the vector loop: the inverse fraction in the
// four 16-bit lanes of the left tap and the fraction in those of the right tap.
struct alignas(16) ColumnTerms {
    uint16_t lanes[8];
};

// The source row pair that one destination row reads, and its vertical weights pre-shifted so
// that a 16-bit high multiply yields (inverse or fraction) x (vertical weight) >> 12 exactly.
struct RowTerms {
    const uint32_t* top;
    const uint32_t* below;
    __m128i invY16;
    __m128i fracY16;
    uint32_t invY;
    uint32_t fracY;
};

// Weighted sum of one destination pixel's taps in 16-bit lanes: low half left taps, high half
// right taps. Channel products and their sum stay below 2^16 since the weights sum to 255 at
// most. A row that falls exactly on a source row (fracY 0) gives the lower taps weight 0, so
// they are left out rather than multiplied by nothing.
template <bool BlendRows>
inline __m128i weightTaps(const RowTerms& row, const ColumnTerms& column, int32_t offset) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i horizontal = _mm_load_si128(reinterpret_cast<const __m128i*>(column.lanes));
    const __m128i topWeights = _mm_mulhi_epu16(horizontal, row.invY16);
    const __m128i top = _mm_unpacklo_epi8(
        _mm_loadl_epi64(reinterpret_cast<const __m128i*>(row.top + offset)), zero);
    const __m128i sum = _mm_mullo_epi16(top, topWeights);
    if constexpr (!BlendRows) return sum;
    const __m128i belowWeights = _mm_mulhi_epu16(horizontal, row.fracY16);
    const __m128i below = _mm_unpacklo_epi8(
        _mm_loadl_epi64(reinterpret_cast<const __m128i*>(row.below + offset)), zero);
    return _mm_add_epi16(sum, _mm_mullo_epi16(below, belowWeights));
}

// Adds the left and right halves of two weighted sums and shifts them to channel values.
inline __m128i finishPair(__m128i first, __m128i second) {
    const __m128i sum =
        _mm_add_epi16(_mm_unpacklo_epi64(first, second), _mm_unpackhi_epi64(first, second));
    return _mm_srli_epi16(sum, 8);
}

// Destination columns that have a right neighbour in the source: the unclamped middle. Callers
// guarantee offset + 1 lies inside the source row for every one of them.
template <bool BlendRows>
void resampleInnerColumns(const RowTerms& row, const ColumnTerms* columns, const int32_t* offsets,
                          uint32_t* destination, int32_t count) {
    int32_t i = 0;
    for (; i + 4 <= count; i += 4) {
        const __m128i a = weightTaps<BlendRows>(row, columns[i], offsets[i]);
        const __m128i b = weightTaps<BlendRows>(row, columns[i + 1], offsets[i + 1]);
        const __m128i c = weightTaps<BlendRows>(row, columns[i + 2], offsets[i + 2]);
        const __m128i d = weightTaps<BlendRows>(row, columns[i + 3], offsets[i + 3]);
        const __m128i four = _mm_packus_epi16(finishPair(a, b), finishPair(c, d));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(destination + i),
                         _mm_and_si128(four, colourMask()));
    }
    for (; i < count; ++i) {
        const __m128i a = weightTaps<BlendRows>(row, columns[i], offsets[i]);
        const __m128i one = _mm_packus_epi16(finishPair(a, a), finishPair(a, a));
        destination[i] = static_cast<uint32_t>(_mm_cvtsi128_si32(one)) & 0x00FFFFFFu;
    }
}

// Destination columns at the source's right edge, whose right tap is the left one again.
void resampleEdgeColumns(const RowTerms& row, const ColumnTerms* columns, const int32_t* offsets,
                         uint32_t* destination, int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
        const uint32_t invX = columns[i].lanes[0];
        const uint32_t fracX = columns[i].lanes[4];
        const uint32_t top = row.top[offsets[i]];
        const uint32_t below = row.below[offsets[i]];
        destination[i] =
            blendTaps(top, top, below, below, (row.invY * invX) >> 12, (row.invY * fracX) >> 12,
                      (row.fracY * invX) >> 12, (row.fracY * fracX) >> 12);
    }
}

}  // namespace

void Canvas::copyTo(Canvas* destination, int32_t x, int32_t y) const {
    CopyRect rect;
    if (destination == nullptr || !clipCopy(*this, *destination, x, y, &rect)) return;
    const size_t rowBytes = static_cast<size_t>(rect.width) * sizeof(uint32_t);
    if (mustCopyBackward(rect)) {
        for (int32_t row = rect.height - 1; row >= 0; --row) {
            std::memmove(rect.destination + row * rect.destinationPitch,
                         rect.source + row * rect.sourcePitch, rowBytes);
        }
        return;
    }
    const uint32_t* source = rect.source;
    uint32_t* target = rect.destination;
    for (int32_t row = 0; row < rect.height; ++row) {
        // memmove: a row may overlap itself when a canvas is copied onto itself.
        std::memmove(target, source, rowBytes);
        source += rect.sourcePitch;
        target += rect.destinationPitch;
    }
}

void Canvas::addCopyTo(Canvas* destination, int32_t x, int32_t y) const {
    CopyRect rect;
    if (destination == nullptr || !clipCopy(*this, *destination, x, y, &rect)) return;
    if (mustCopyBackward(rect)) {
        for (int32_t row = rect.height - 1; row >= 0; --row) {
            addRowBackward(rect.source + row * rect.sourcePitch,
                           rect.destination + row * rect.destinationPitch, rect.width);
        }
        return;
    }
    const uint32_t* source = rect.source;
    uint32_t* target = rect.destination;
    for (int32_t row = 0; row < rect.height; ++row) {
        addRowForward(source, target, rect.width);
        source += rect.sourcePitch;
        target += rect.destinationPitch;
    }
}

void Canvas::scaleColour(uint32_t factor) {
    // The whole buffer, pitch x height words, the columns beyond the width included.
    if (pixels == nullptr || pitch <= 0 || height <= 0) return;
    const size_t count = static_cast<size_t>(pitch) * static_cast<size_t>(height);
    if (factor <= 257) {
        scaleWords<false>(pixels, count, factor);
    } else {
        scaleWords<true>(pixels, count, factor);
    }
}

void Canvas::resample(const Canvas* source) {
    if (source == nullptr || source->pixels == nullptr || pixels == nullptr) return;
    const int32_t sourceWidth = source->width;
    const int32_t sourceHeight = source->height;
    if (width <= 0 || height <= 0 || sourceWidth <= 0 || sourceHeight <= 0) return;
    if (sourceWidth > maxResampleSide || sourceHeight > maxResampleSide) return;
    const int32_t xStep = sourceWidth * 1024 / width;
    const int32_t yStep = sourceHeight * 1024 / height;
    // A step of 0 (magnified more than 1024 times) would let the neighbour test read past the
    // source; such a stretch is refused.
    if (xStep == 0 || yStep == 0) return;

    const int32_t lastColumnStart = (sourceWidth - 1) * 1024;
    const int32_t lastRowStart = (sourceHeight - 1) * 1024;
    // Column x has a right neighbour while (x + 1) * xStep <= lastColumnStart: a leading run of
    // columns, so the edge test is done once here instead of per pixel.
    const int32_t innerColumns = lastColumnStart / xStep < width ? lastColumnStart / xStep : width;

    alignas(16) ColumnTerms columns[columnBatch];
    int32_t offsets[columnBatch];
    for (int32_t batchStart = 0; batchStart < width; batchStart += columnBatch) {
        const int32_t batchEnd =
            width - batchStart < columnBatch ? width : batchStart + columnBatch;
        const int32_t count = batchEnd - batchStart;
        int32_t fx = batchStart * xStep;
        for (int32_t i = 0; i < count; ++i, fx += xStep) {
            const uint16_t fracX = static_cast<uint16_t>(fx & 1023);
            const uint16_t invX = static_cast<uint16_t>(1023 - fracX);
            offsets[i] = fx >> 10;
            for (int lane = 0; lane < 4; ++lane) {
                columns[i].lanes[lane] = invX;
                columns[i].lanes[lane + 4] = fracX;
            }
        }
        int32_t innerCount = innerColumns - batchStart;
        if (innerCount < 0) innerCount = 0;
        if (innerCount > count) innerCount = count;

        int32_t fy = 0;
        uint32_t* destinationRow = pixels + batchStart;
        for (int32_t y = 0; y < height; ++y, fy += yStep) {
            RowTerms row;
            row.fracY = static_cast<uint32_t>(fy & 1023);
            row.invY = 1023 - row.fracY;
            row.invY16 = _mm_set1_epi16(static_cast<int16_t>(row.invY << 4));
            row.fracY16 = _mm_set1_epi16(static_cast<int16_t>(row.fracY << 4));
            row.top = source->pixels + static_cast<ptrdiff_t>(fy >> 10) * source->pitch;
            row.below = fy + yStep <= lastRowStart ? row.top + source->pitch : row.top;
            if (row.fracY == 0) {
                resampleInnerColumns<false>(row, columns, offsets, destinationRow, innerCount);
            } else {
                resampleInnerColumns<true>(row, columns, offsets, destinationRow, innerCount);
            }
            resampleEdgeColumns(row, columns + innerCount, offsets + innerCount,
                                destinationRow + innerCount, count - innerCount);
            destinationRow += pitch;
        }
    }
}
