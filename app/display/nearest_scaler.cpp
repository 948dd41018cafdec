/*
 * Scales a picture to the output by nearest neighbour, through two tables that fit builds once:
 * the source column of each visible output column, and the source row of each visible output row.
 * scale and scaleBlock copy pixels through these tables and copy the previous output row whenever
 * a source row repeats. scale takes faster paths when columnRepeat shows that every source column
 * is repeated the same whole number of times. clearBars blacks out the bars around the visible
 * part. Every other method reads the fields fit sets, so fit must run first and again after each
 * size change.
 */
#include "app/display/nearest_scaler.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

namespace {

// The source index whose pixel covers the middle of output pixel `at` of a span of `length`
// output pixels standing for `count` source pixels: the sampling a graphics card does.
int32_t sourceIndex(int32_t at, int32_t length, int32_t count) {
    // Worked in 64 bits so that (2 * at + 1) * count cannot overflow. With 320 source columns over
    // 960 output columns, outputs 0 to 2 give source 0 and output 3 gives (2 * 3 + 1) * 320 / 1920
    // = 1.
    return static_cast<int32_t>((2 * static_cast<int64_t>(at) + 1) * count / (2 * length));
}

void buildTable(std::vector<int32_t>* table, int32_t from, int32_t to, int32_t start,
                int32_t length, int32_t count) {
    table->clear();
    // Indices count from the picture's start, not from the visible edge, so a picture cut at the
    // output's left still maps its visible columns to the right source columns; clear keeps the
    // vector's capacity from one call to the next.
    for (int32_t at = from; at < to; ++at) table->push_back(sourceIndex(at - start, length, count));
}

// Output pixels each source pixel is repeated into, chosen once per call (callers give whole
// source columns).
template <int32_t Repeat>
void repeatColumns(const uint32_t* from, int32_t count, uint32_t* to) {
    // Writes each source pixel into Repeat neighbouring output pixels, moving the output on by
    // Repeat for each source pixel.
    for (int32_t i = 0; i < count; ++i, to += Repeat) {
        for (int32_t k = 0; k < Repeat; ++k) to[k] = from[i];
    }
}

void repeatColumns(const uint32_t* from, int32_t count, int32_t repeat, uint32_t* to) {
    for (int32_t i = 0; i < count; ++i, to += repeat) std::fill(to, to + repeat, from[i]);
}

}  // namespace

void NearestScaler::fit(int32_t pictureWidth, int32_t pictureHeight, int32_t width, int32_t height,
                        bool onlyWholeMultiples) {
    sourceWidth = pictureWidth;
    sourceHeight = pictureHeight;
    outputWidth = width;
    outputHeight = height;
    wholeMultiples = onlyWholeMultiples;
    // The renderer's own placement, in its single-precision arithmetic, so that the bars stand
    // where they would.
    const float wantAspect = static_cast<float>(sourceWidth) / static_cast<float>(sourceHeight);
    const float realAspect = static_cast<float>(width) / static_cast<float>(height);
    int32_t pictureW = width;
    int32_t pictureH = height;
    if (wholeMultiples) {
        // The side that fills the output sets the multiple: 320 x 200 in 1280 x 720 has an aspect
        // of 1.6, below 1.78, so the multiple is 720 / 200 = 3 and the picture is 960 x 600.
        int32_t multiple = wantAspect > realAspect ? width / sourceWidth : height / sourceHeight;
        // An output smaller than the picture still shows it at 1x, cut at the edges below.
        if (multiple < 1) multiple = 1;
        pictureW = sourceWidth * multiple;
        pictureH = sourceHeight * multiple;
    } else if (std::fabs(wantAspect - realAspect) < 0.0001f) {
        // The same shape: the whole output.
    } else if (wantAspect > realAspect) {
        const float scale = static_cast<float>(width) / static_cast<float>(sourceWidth);
        pictureH = static_cast<int32_t>(std::floor(static_cast<float>(sourceHeight) * scale));
    } else {
        const float scale = static_cast<float>(height) / static_cast<float>(sourceHeight);
        // For example, 320 x 200 in 1280 x 720 without whole multiples gives a scale of 3.6, a
        // picture of 1152 x 720, and pictureX 64.
        pictureW = static_cast<int32_t>(std::floor(static_cast<float>(sourceWidth) * scale));
    }
    const int32_t pictureX = (width - pictureW) / 2;
    const int32_t pictureY = (height - pictureH) / 2;
    // Clamped because a whole-multiple picture can be larger than the output, and pictureX is then
    // negative; the tables are still built from pictureX.
    left = std::max(pictureX, 0);
    top = std::max(pictureY, 0);
    right = std::min(pictureX + pictureW, width);
    bottom = std::min(pictureY + pictureH, height);
    buildTable(&sourceColumns, left, right, pictureX, pictureW, sourceWidth);
    buildTable(&sourceRows, top, bottom, pictureY, pictureH, sourceHeight);
    const int32_t multiple = pictureW / sourceWidth;
    // Whole repeats need the picture to be an exact multiple of the source, and the visible part
    // to start and end on source column boundaries. With 1152 over 320, 1152 % 320 = 192, so
    // columnRepeat is 0 and every pixel goes through the table.
    columnRepeat = multiple > 0 && pictureW % sourceWidth == 0 &&
                           (left - pictureX) % multiple == 0 && (right - left) % multiple == 0
                       ? multiple
                       : 0;
}

void NearestScaler::scale(const uint32_t* source, int32_t sourcePitch, uint32_t* visible,
                          int32_t outputPitch) const {
    // The visible part is the whole of rows top to bottom.
    scaleSpan(source, sourcePitch, top, bottom, visible, outputPitch);
}

void NearestScaler::scaleBlock(const uint32_t* source, int32_t sourcePitch, int32_t sourceLeft,
                               int32_t sourceTop, int32_t sourceRight, int32_t sourceBottom,
                               uint32_t* output, int32_t outputPitch, int32_t* x, int32_t* y,
                               int32_t* w, int32_t* h) const {
    // Both tables rise with the output's place: the block is one run of each.
    const auto firstRow = std::lower_bound(sourceRows.begin(), sourceRows.end(), sourceTop);
    // Searching for sourceBottom stops before the first output row that shows a source row at or
    // past the block's end, so the range is half open like the source block.
    const auto lastRow = std::lower_bound(firstRow, sourceRows.end(), sourceBottom);
    const auto firstColumn =
        std::lower_bound(sourceColumns.begin(), sourceColumns.end(), sourceLeft);
    const auto lastColumn = std::lower_bound(firstColumn, sourceColumns.end(), sourceRight);
    *x = left + static_cast<int32_t>(firstColumn - sourceColumns.begin());
    *y = top + static_cast<int32_t>(firstRow - sourceRows.begin());
    *w = static_cast<int32_t>(lastColumn - firstColumn);
    *h = static_cast<int32_t>(lastRow - firstRow);
    // A block that no output pixel samples, or one outside the visible part, writes nothing and
    // reports an empty rectangle.
    if (*w <= 0 || *h <= 0) {
        *w = *h = 0;
        return;
    }
    // Dereferenced only after the empty check, so firstColumn points at a real element.
    const int32_t* columns = &*firstColumn;
    const size_t spanBytes = static_cast<size_t>(*w) * sizeof(uint32_t);
    // Here output is the frame's pixel (0, 0), unlike scale's visible, so the row starts at (*x,
    // *y).
    uint32_t* row = output + static_cast<ptrdiff_t>(*y) * outputPitch + *x;
    const uint32_t* previousRow = nullptr;
    int32_t previousSource = -1;
    for (auto at = firstRow; at != lastRow; ++at, row += outputPitch) {
        // A source row repeated: a copy of the row just made.
        if (*at == previousSource) {
            std::memcpy(row, previousRow, spanBytes);
            continue;
        }
        const uint32_t* from = source + static_cast<ptrdiff_t>(*at) * sourcePitch;
        for (int32_t i = 0; i < *w; ++i) row[i] = from[columns[i]];
        previousSource = *at;
        previousRow = row;
    }
}

void NearestScaler::scaleSpan(const uint32_t* source, int32_t sourcePitch, int32_t from, int32_t to,
                              uint32_t* visible, int32_t outputPitch) const {
    const int32_t span = right - left;
    if (span <= 0 || to <= from) return;
    const size_t spanBytes = static_cast<size_t>(span) * sizeof(uint32_t);
    const int32_t* columns = sourceColumns.data();
    const int32_t columnsFrom = columns[0];
    // fit made span a multiple of columnRepeat, so wholeColumns groups of columnRepeat fill the
    // whole span.
    const int32_t wholeColumns = columnRepeat > 0 ? span / columnRepeat : 0;
    const uint32_t* previousSource = nullptr;
    const uint32_t* previousRow = nullptr;
    uint32_t* row = visible;
    for (int32_t y = from; y < to; ++y, row += outputPitch) {
        // sourceRows is indexed from top, so output row y reads entry y - top.
        const uint32_t* from = source + static_cast<ptrdiff_t>(sourceRows[y - top]) * sourcePitch;
        // A source row repeated: a copy of the row just made.
        if (from == previousSource) {
            std::memcpy(row, previousRow, spanBytes);
            continue;
        }
        // Repeats 1 to 4 have their own loops, and 1 is a straight copy of span source pixels; 0,
        // set when the repeats are uneven, looks up every column in the table.
        switch (columnRepeat) {
            case 1:
                std::memcpy(row, from + columnsFrom, spanBytes);
                break;
            case 2:
                repeatColumns<2>(from + columnsFrom, wholeColumns, row);
                break;
            case 3:
                repeatColumns<3>(from + columnsFrom, wholeColumns, row);
                break;
            case 4:
                repeatColumns<4>(from + columnsFrom, wholeColumns, row);
                break;
            case 0:
                for (int32_t x = 0; x < span; ++x) row[x] = from[columns[x]];
                break;
            default:
                // Larger multiples use fill, with the count known only at run time.
                repeatColumns(from + columnsFrom, wholeColumns, columnRepeat, row);
                break;
        }
        previousSource = from;
        previousRow = row;
    }
}

void NearestScaler::clearBars(uint32_t* output, int32_t outputPitch) const {
    const size_t rowBytes = static_cast<size_t>(outputWidth) * sizeof(uint32_t);
    for (int32_t y = 0; y < outputHeight; ++y) {
        uint32_t* row = output + static_cast<ptrdiff_t>(y) * outputPitch;
        // Rows outside the picture are black across the whole width, and so is every row when no
        // column is visible.
        if (y < top || y >= bottom || right <= left) {
            std::memset(row, 0, rowBytes);
            continue;
        }
        // Within the picture's rows only the left and right bars are written, and the picture's
        // own pixels stay as they are.
        std::fill(row, row + left, 0u);
        std::fill(row + right, row + outputWidth, 0u);
    }
}
