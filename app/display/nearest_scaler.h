// NearestScaler: the picture scaled to an output of another size by repeating its pixels (nearest
// neighbour), for renderers that scale slowly themselves. The picture keeps its shape and stands
// where the renderer's own scaling puts it: as large as fits, centred, with bars where the shapes
// differ; with whole multiples only when asked (then at least 1x, cut at the output's edges when
// the output is smaller). The tables are built once per output size; scaling allocates nothing.
#pragma once

#include <cstdint>
#include <vector>

class NearestScaler {
public:
    int32_t sourceWidth = 0;
    int32_t sourceHeight = 0;
    int32_t outputWidth = 0;
    int32_t outputHeight = 0;
    bool wholeMultiples = false;
    // The visible part of the picture: output columns [left, right) and rows [top, bottom).
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
    // The source column of each output column in [left, right), the source row of each output row
    // in [top, bottom).
    std::vector<int32_t> sourceColumns;
    std::vector<int32_t> sourceRows;
    // When the visible columns are whole source columns each repeated this many times, in order,
    // from sourceColumns[0] on; 0 otherwise.
    int32_t columnRepeat = 0;

    // Places a sourceWidth x sourceHeight picture in the output and builds the tables.
    void fit(int32_t sourceWidth, int32_t sourceHeight, int32_t outputWidth, int32_t outputHeight,
             bool wholeMultiples);

    // Writes the visible part of the picture, (right - left) x (bottom - top) pixels starting at
    // `visible`, the output's pixel (left, top), rows outputPitch words apart; the bars are left
    // as they are. The source is sourceWidth x sourceHeight, rows sourcePitch words apart.
    void scale(const uint32_t* source, int32_t sourcePitch, uint32_t* visible,
               int32_t outputPitch) const;

    // Writes the output pixels that show the source block [sourceLeft, sourceRight) x
    // [sourceTop, sourceBottom) into the output whose pixel (0, 0) is at `output`, and sets the
    // output's rectangle written in *x, *y, *w, *h (empty when none).
    void scaleBlock(const uint32_t* source, int32_t sourcePitch, int32_t sourceLeft,
                    int32_t sourceTop, int32_t sourceRight, int32_t sourceBottom, uint32_t* output,
                    int32_t outputPitch, int32_t* x, int32_t* y, int32_t* w, int32_t* h) const;

    // Writes every pixel of the output outside the picture black.
    void clearBars(uint32_t* output, int32_t outputPitch) const;

private:
    // Writes output rows [from, to) of the visible part, `row` pointing at row from's first
    // visible pixel.
    void scaleSpan(const uint32_t* source, int32_t sourcePitch, int32_t from, int32_t to,
                   uint32_t* row, int32_t outputPitch) const;
};
