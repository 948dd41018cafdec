// Fuzzes the drawing operations: random sequences of primitives, built-in text, sprites,
// canvas-to-canvas operations and image-font text, with coordinates anywhere in the integer range
// and line ends that are huge or not finite, on small canvases of random shapes. After every call:
// - no word outside the canvas drawn on has changed, and no canvas only read from has changed;
// - a call that clips pixel by pixel has left the canvas equal to the matching window of the same
//   call on a larger canvas;
// - colour scaling and resampling agree with a plain per-pixel model of what they compute.
#include <fuzzer/FuzzedDataProvider.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "render/canvas.h"
#include "render/image_font.h"
#include "render/sprite.h"
#include "tests/fuzz/guarded_canvas.h"
#include "tests/support/pixel_models.h"

namespace {

// Canvases and pictures have sides from 0 to 64, empty ones included.
constexpr int32_t maxSide = 64;
// Extra words past each row's end for the main and other canvases, so pitch can exceed width.
constexpr int32_t maxPadding = 8;
// The larger canvas extends the main one by this much on every side.
constexpr int32_t margin = 24;
// Caps the calls per input, so one input cannot run for long.
constexpr int maxOperations = 160;

int32_t side(FuzzedDataProvider& input) {
    return input.ConsumeIntegralInRange<int32_t>(0, maxSide);
}

// Mostly within `reach` of the span 0..size, where clipping happens; now and then farther out,
// anywhere in the integer range or at its ends.
int32_t coordinate(FuzzedDataProvider& input, int32_t size, int32_t reach = 8) {
    // Seven choices in ten stay near the span; the rest reach far away or to the extremes, where
    // sums such as x plus a width overflow a 32-bit int.
    switch (input.ConsumeIntegralInRange(0, 9)) {
        case 0:
            return input.ConsumeIntegral<int32_t>();
        case 1:
            return input.PickValueInArray(
                {std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::min() + 1,
                 std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::max() - 1,
                 int32_t{1} << 30, -(int32_t{1} << 30)});
        case 2:
            return input.ConsumeIntegralInRange<int32_t>(-4 * maxSide, size + 4 * maxSide);
        default:
            return input.ConsumeIntegralInRange<int32_t>(-reach, size + reach);
    }
}

// Line ends: any bit pattern (not-a-number included), the awkward values, or the span around
// the canvas, its far edges in particular.
float floatCoordinate(FuzzedDataProvider& input, int32_t size) {
    // The canvas size as a float, for the edge values below.
    const float edge = static_cast<float>(size);
    switch (input.ConsumeIntegralInRange(0, 5)) {
        case 0: {
            // Copying the bits gives every float pattern, NaNs, infinities and subnormals
            // included, without breaking aliasing rules.
            const uint32_t bits = input.ConsumeIntegral<uint32_t>();
            float value;
            std::memcpy(&value, &bits, sizeof value);
            return value;
        }
        case 1:
            // Non-finite values, the float extremes, and large magnitudes at which converting to a
            // 32-bit int leaves its range.
            return input.PickValueInArray(
                {std::numeric_limits<float>::quiet_NaN(), -std::numeric_limits<float>::quiet_NaN(),
                 std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                 std::numeric_limits<float>::max(), std::numeric_limits<float>::lowest(),
                 std::numeric_limits<float>::denorm_min(), -0.0f, 1e30f, -1e30f, 2147483648.0f,
                 -2147483904.0f, 16777217.0f});
        case 2:
            // Values at the far edge and just inside it, half a pixel and one pixel in, and the
            // negative number closest to zero.
            return input.PickValueInArray({std::nextafter(edge, 0.0f), edge, edge - 0.5f,
                                           edge - 1.0f, std::nextafter(0.0f, -1.0f)});
        default:
            // The common case: anywhere within 8 pixels of the canvas, in fractions.
            return input.ConsumeFloatingPointInRange<float>(-8.0f, edge + 8.0f);
    }
}

// All 32 bits, the top byte included.
uint32_t colour(FuzzedDataProvider& input) {
    return input.ConsumeIntegral<uint32_t>();
}

// Fills a canvas from two bytes of input. Pixels (or, for glyph strips, whole columns) are often
// pure black, so that sprites get transparent runs and strips get glyphs.
NOT_FUZZ_COVERED void paint(Canvas& canvas, FuzzedDataProvider& input, bool blackColumns = false) {
    // A pixel is black when the generator's top byte falls below blackChance, so blackChance out
    // of 256 pixels are black; black keeps only the top byte, other pixels take ink mixed with the
    // generator.
    const uint8_t blackChance = input.ConsumeIntegral<uint8_t>();
    uint32_t seed = input.ConsumeIntegral<uint8_t>() * 0x9E3779B9u;
    const uint32_t ink = seed ^ 0x00C08040u;
    for (int32_t x = 0; x < canvas.width; ++x) {
        // The generator steps once per column and once per pixel, so two input bytes fix the whole
        // picture.
        seed = seed * 1664525u + 1013904223u;
        const bool blackColumn = blackColumns && (seed >> 24) < blackChance;
        for (int32_t y = 0; y < canvas.height; ++y) {
            seed = seed * 1664525u + 1013904223u;
            const bool black = blackColumn || (!blackColumns && (seed >> 24) < blackChance);
            // Widening y before multiplying keeps y * pitch from overflowing an int.
            canvas.pixels[static_cast<ptrdiff_t>(y) * canvas.pitch + x] =
                black ? (seed & 0xFF000000u) : ink ^ (seed >> 8);
        }
    }
}

// The documented bilinear resampling into a plain vector of dw x dh words.
NOT_FUZZ_COVERED std::vector<uint32_t> resampledModel(const Canvas& source, int32_t dw,
                                                      int32_t dh) {
    // The model writes dw * dh words at pitch dw, so its rows lie back to back.
    std::vector<uint32_t> result(static_cast<size_t>(dw) * dh);
    resampleModel(source, result.data(), dw, dh, dw);
    return result;
}

// A picture that a sprite or a font owns as a canvas, over a guarded buffer that outlives it.
struct Picture {
    // Width and height are declared before the buffer and so are set first; only glyph strips get
    // padding, 0 to 4 words. acceptDrawing records the painted words so later checks compare
    // against them.
    Picture(FuzzedDataProvider& input, int32_t maxHeight, bool glyphStrip)
        : width(side(input)),
          height(input.ConsumeIntegralInRange<int32_t>(0, maxHeight)),
          buffer(width, height, width + (glyphStrip ? input.ConsumeIntegralInRange(0, 4) : 0)) {
        paint(buffer.canvas, input, glyphStrip);
        buffer.acceptDrawing("painting a picture");
    }
    // A new Canvas object over the guarded pixels, handed to the sprite or the font, or held in a
    // unique_ptr by the caller.
    Canvas* newCanvas() { return new Canvas(width, height, buffer.origin(), buffer.canvas.pitch); }

    int32_t width;
    int32_t height;
    GuardedCanvas buffer;
};

// x + margin, unless that leaves the integer range.
bool shift(int32_t value, int32_t* shifted) {
    // Summed in 64 bits; margin is positive, so only the upper end can overflow: the maximum
    // fails, while the minimum shifts to the minimum plus 24.
    const int64_t wide = int64_t{value} + margin;
    if (wide > std::numeric_limits<int32_t>::max()) return false;
    *shifted = static_cast<int32_t>(wide);
    return true;
}

// Runs calls on the main canvas and keeps the large canvas's window at (margin, margin) equal to
// it, comparing after each call that was repeated there and resynchronising after each one that
// was not.
class Session {
public:
    // Members are built, and input consumed, in declaration order, so one input always gives the
    // same session; other's pitch is at least maxSide, so it covers any width, and the large
    // canvas has 3 extra words per row.
    explicit Session(FuzzedDataProvider& input)
        : input(input),
          mainWidth(side(input)),
          mainHeight(side(input)),
          main(mainWidth, mainHeight, mainWidth + input.ConsumeIntegralInRange(0, maxPadding)),
          other(side(input), side(input), maxSide + input.ConsumeIntegralInRange(0, maxPadding)),
          large(mainWidth + 2 * margin, mainHeight + 2 * margin, mainWidth + 2 * margin + 3),
          spritePicture(input, maxSide, false),
          stripPicture(input, 12, true),
          sprite(spritePicture.newCanvas(),
                 input.ConsumeIntegralInRange<uint32_t>(1, static_cast<uint32_t>(maxSide) + 3)),
          font(stripPicture.newCanvas(), input.ConsumeRandomLengthString(12).c_str()) {
        // Painted and recorded before the first call, then the large canvas's window takes the
        // main pixels, so both start equal.
        for (GuardedCanvas* canvas : {&main, &other, &large}) {
            paint(canvas->canvas, input);
            canvas->acceptDrawing("painting");
        }
        synchroniseLarge();
    }

    // Runs after the last call, catching a write to either picture made through the sprite or the
    // font at any point.
    ~Session() {
        // The sprite and the font only read their pictures.
        spritePicture.buffer.checkUnchanged("the whole session");
        stripPicture.buffer.checkUnchanged("the whole session");
    }

    void run() {
        // Stops after maxOperations calls or once the input is used up.
        for (int i = 0; i < maxOperations && input.remaining_bytes() > 0; ++i) step();
    }

private:
    // OperationCount closes the range drawn from and is never picked.
    enum Operation {
        Clear,
        Plot,
        DrawLine,
        DrawRect,
        FillRect,
        Print,
        PrintCentred,
        SetGlyph,
        SpriteDraw,
        SpriteDrawScaled,
        CopyFromOther,
        CopyToOther,
        CopyWithinItself,
        ScaleColour,
        Resample,
        FontPrint,
        FontPrintCentred,
        FontTextWidth,
        OperationCount
    };

    // One call on the main canvas (or, for the copies, between the canvases), then the checks.
    void step() {
        const auto operation =
            static_cast<Operation>(input.ConsumeIntegralInRange<int>(0, OperationCount - 1));
        Canvas& canvas = main.canvas;
        Canvas& mirror = large.canvas;
        // Calls that clip pixel by pixel are repeated on the larger canvas, moved by the margin.
        bool mirrored = false;
        int32_t x = 0, y = 0, mx = 0, my = 0;
        const char* name = "?";
        switch (operation) {
            case Clear: {
                name = "clear";
                const uint32_t c = colour(input);
                canvas.clear(c);
                // Clearing both canvases fills the whole window as well.
                mirror.clear(c);
                mirrored = true;
                break;
            }
            case Plot: {
                name = "plot";
                x = coordinate(input, mainWidth);
                y = coordinate(input, mainHeight);
                const uint32_t c = colour(input);
                canvas.plot(x, y, c);
                // If either shift overflows, the plot is not repeated and the large canvas is
                // resynchronised instead.
                if ((mirrored = shift(x, &mx) && shift(y, &my))) mirror.plot(mx, my, c);
                break;
            }
            case DrawLine: {
                name = "drawLine";
                const float x0 = floatCoordinate(input, mainWidth);
                const float y0 = floatCoordinate(input, mainHeight);
                const float x1 = floatCoordinate(input, mainWidth);
                const float y1 = floatCoordinate(input, mainHeight);
                // Not repeated on the large canvas: only the guard checks of acceptDrawing apply
                // to lines.
                canvas.drawLine(x0, y0, x1, y1, colour(input));
                break;
            }
            case DrawRect: {
                name = "drawRect";
                const int32_t x0 = coordinate(input, mainWidth);
                const int32_t y0 = coordinate(input, mainHeight);
                // Not repeated either; only the guard checks apply.
                canvas.drawRect(x0, y0, coordinate(input, mainWidth), coordinate(input, mainHeight),
                                colour(input));
                break;
            }
            case FillRect: {
                name = "fillRect";
                const int32_t x0 = coordinate(input, mainWidth);
                const int32_t y0 = coordinate(input, mainHeight);
                const int32_t x1 = coordinate(input, mainWidth);
                const int32_t y1 = coordinate(input, mainHeight);
                const uint32_t c = colour(input);
                canvas.fillRect(x0, y0, x1, y1, c);
                int32_t mx0, my0, mx1, my1;
                // The && stops at the first shift that overflows, leaving the later ends unset,
                // but they are then unused.
                mirrored = shift(x0, &mx0) && shift(y0, &my0) && shift(x1, &mx1) && shift(y1, &my1);
                if (mirrored) mirror.fillRect(mx0, my0, mx1, my1, c);
                break;
            }
            case Print: {
                name = "print";
                // Up to 16 bytes of any value, so characters with no glyph are exercised.
                const std::string text = input.ConsumeRandomLengthString(16);
                x = coordinate(input, mainWidth);
                y = coordinate(input, mainHeight);
                const uint32_t c = colour(input);
                canvas.print(text.c_str(), x, y, c);
                if ((mirrored = shift(x, &mx) && shift(y, &my))) {
                    mirror.print(text.c_str(), mx, my, c);
                }
                break;
            }
            case PrintCentred: {
                name = "printCentred";
                const std::string text = input.ConsumeRandomLengthString(16);
                // Takes only a row, with no column, and is not repeated on the large canvas.
                canvas.printCentred(text.c_str(), coordinate(input, mainHeight), colour(input));
                break;
            }
            case SetGlyph: {
                name = "setGlyph";
                // From -2 to 52, so indices on both sides of the glyph table are tried; short rows
                // are padded to five characters with 'o'.
                const int index = input.ConsumeIntegralInRange(-2, 52);
                std::string rows[5];
                for (std::string& row : rows) {
                    row = input.ConsumeBytesAsString(5);
                    row.resize(5, 'o');
                }
                // Set on all three canvases, so later prints on the main and large canvases use
                // the same glyphs; no pixel changes, so the windows are still equal.
                for (GuardedCanvas* target : {&main, &other, &large}) {
                    target->canvas.setGlyph(index, rows[0].c_str(), rows[1].c_str(),
                                            rows[2].c_str(), rows[3].c_str(), rows[4].c_str());
                }
                mirrored = true;
                break;
            }
            case SpriteDraw: {
                name = "Sprite::draw";
                // Frames past the last one included: they must draw nothing.
                sprite.frame = input.ConsumeIntegralInRange<uint32_t>(0, sprite.frameCount);
                // Any flag bits, unknown ones included.
                sprite.flags = input.ConsumeIntegral<uint32_t>();
                // Reach is the frame size plus 2, so positions where a frame is partly cut off by
                // an edge come up often.
                x = coordinate(input, mainWidth, sprite.frameWidth + 2);
                y = coordinate(input, mainHeight, sprite.frameHeight + 2);
                sprite.draw(x, y, &canvas);
                if ((mirrored = shift(x, &mx) && shift(y, &my))) sprite.draw(mx, my, &mirror);
                break;
            }
            case SpriteDrawScaled: {
                name = "Sprite::drawScaled";
                x = coordinate(input, mainWidth);
                y = coordinate(input, mainHeight);
                // Target sizes near 0 to 128, and sometimes negative or huge.
                const int32_t w = coordinate(input, 2 * maxSide);
                const int32_t h = coordinate(input, 2 * maxSide);
                sprite.drawScaled(x, y, w, h, &canvas);
                if ((mirrored = shift(x, &mx) && shift(y, &my))) {
                    sprite.drawScaled(mx, my, w, h, &mirror);
                }
                break;
            }
            case CopyFromOther: {
                const bool additive = input.ConsumeBool();
                name = additive ? "addCopyTo onto the main canvas" : "copyTo onto the main canvas";
                std::unique_ptr<Canvas> picture;
                const Canvas* source = &other.canvas;
                // Half the time the source is a canvas over the sprite's picture rather than the
                // other canvas.
                if (input.ConsumeBool()) {
                    picture.reset(spritePicture.newCanvas());
                    source = picture.get();
                }
                x = coordinate(input, mainWidth, source->width + 2);
                y = coordinate(input, mainHeight, source->height + 2);
                copy(*source, &canvas, x, y, additive);
                if ((mirrored = shift(x, &mx) && shift(y, &my))) {
                    copy(*source, &mirror, mx, my, additive);
                }
                // The other canvas is only read from, so each of its words, guards included, must
                // match what was recorded.
                other.checkUnchanged(name);
                break;
            }
            case CopyToOther: {
                const bool additive = input.ConsumeBool();
                name = additive ? "addCopyTo from the main canvas" : "copyTo from the main canvas";
                // The main canvas is the source here, so the other canvas takes the change.
                copy(canvas, &other.canvas, coordinate(input, other.canvas.width, mainWidth + 2),
                     coordinate(input, other.canvas.height, mainHeight + 2), additive);
                other.acceptDrawing(name);
                main.checkUnchanged(name);
                // Returns early: the main canvas is unchanged, so the large canvas needs no
                // resynchronising and acceptDrawing is not needed.
                return;
            }
            case CopyWithinItself: {
                const bool additive = input.ConsumeBool();
                name = additive ? "addCopyTo within one buffer" : "copyTo within one buffer";
                // A window of the main canvas, over the same buffer, copied to or from the whole.
                Canvas window = windowOf(main);
                x = coordinate(input, mainWidth, mainWidth + 2);
                y = coordinate(input, mainHeight, mainHeight + 2);
                // Window onto whole, whole onto window, or whole onto itself: source and
                // destination share one buffer and may overlap.
                switch (input.ConsumeIntegralInRange(0, 2)) {
                    case 0:
                        copy(window, &canvas, x, y, additive);
                        break;
                    case 1:
                        copy(canvas, &window, x, y, additive);
                        break;
                    default:
                        copy(canvas, &canvas, x, y, additive);
                        break;
                }
                break;
            }
            case ScaleColour: {
                name = "scaleColour";
                // Half the time a factor near the useful range, otherwise any 32-bit value.
                const uint32_t factor = input.ConsumeBool()
                                            ? input.ConsumeIntegralInRange<uint32_t>(0, 300)
                                            : input.ConsumeIntegral<uint32_t>();
                // The model is applied to the recorded words before the call, while they still
                // hold the old pixels; checkScaled then compares every word.
                expectScaled(factor);
                canvas.scaleColour(factor);
                checkScaled();
                // Scaling the large canvas as well keeps its window comparable.
                mirror.scaleColour(factor);
                mirrored = true;
                break;
            }
            case Resample: {
                name = "resample";
                resample();
                break;
            }
            case FontPrint: {
                name = "ImageFont::print";
                const std::string text = input.ConsumeRandomLengthString(16);
                x = coordinate(input, mainWidth);
                y = coordinate(input, mainHeight);
                const bool clipRight = input.ConsumeBool();
                // The default bounds cover every row of any canvas here; the largest is 64 + 48
                // rows.
                int32_t top = 0, bottom = 1024;
                if (input.ConsumeBool()) {
                    top = coordinate(input, mainHeight);
                    bottom = coordinate(input, mainHeight);
                }
                font.clipTop = top;
                font.clipBottom = bottom;
                font.print(&canvas, text.c_str(), x, y, clipRight);
                int32_t shiftedTop, shiftedBottom;
                // The clip bounds are canvas rows, so they are shifted by the margin too.
                mirrored = shift(x, &mx) && shift(y, &my) && shift(top, &shiftedTop) &&
                           shift(bottom, &shiftedBottom);
                if (mirrored) {
                    font.clipTop = shiftedTop;
                    font.clipBottom = shiftedBottom;
                    font.print(&mirror, text.c_str(), mx, my, clipRight);
                }
                break;
            }
            case FontPrintCentred: {
                name = "ImageFont::printCentred";
                const std::string text = input.ConsumeRandomLengthString(16);
                // Reset so bounds left by an earlier print do not apply here.
                font.clipTop = 0;
                font.clipBottom = 1024;
                font.printCentred(&canvas, text.c_str(), coordinate(input, mainHeight));
                break;
            }
            case FontTextWidth: {
                name = "ImageFont::textWidth";
                const std::string text = input.ConsumeRandomLengthString(64);
                // textWidth writes no pixel, so the windows stay equal and can be compared.
                if (font.textWidth(text.c_str()) < 0) fuzzFailure(name, "a negative width");
                mirrored = true;
                break;
            }
            case OperationCount:
                break;
        }
        // Called after every call except the copy to the other canvas; the name labels any failure
        // it reports.
        main.acceptDrawing(name);
        if (mirrored) {
            compareWithLarge(name);
        } else {
            synchroniseLarge();
        }
    }

    // Every word of pitch x height is scaled, the columns beyond the width included.
    NOT_FUZZ_COVERED void expectScaled(uint32_t factor) {
        // pitch * height words, so columns past the width are expected to scale too; expected
        // holds the buffer starting at originIndex.
        const size_t words = static_cast<size_t>(main.canvas.pitch) * main.canvas.height;
        for (size_t i = 0; i < words; ++i) {
            uint32_t& word = main.expected[GuardedCanvas::originIndex + i];
            word = scaledWordModel(word, factor);
        }
    }

    NOT_FUZZ_COVERED void checkScaled() {
        const size_t words = static_cast<size_t>(main.canvas.pitch) * main.canvas.height;
        if (std::memcmp(main.canvas.pixels, &main.expected[GuardedCanvas::originIndex],
                        words * sizeof(uint32_t)) != 0) {
            fuzzFailure("scaleColour", "a word differs from the documented scaling");
        }
    }

    static void copy(const Canvas& source, Canvas* destination, int32_t x, int32_t y,
                     bool additive) {
        if (additive) {
            source.addCopyTo(destination, x, y);
        } else {
            source.copyTo(destination, x, y);
        }
    }

    // A canvas over part of the main canvas's buffer, with the main canvas's pitch.
    Canvas windowOf(GuardedCanvas& whole) {
        // Left from 0 to width and width from 0 to what remains, so the window always lies inside
        // the main canvas and may be empty.
        const int32_t left = input.ConsumeIntegralInRange<int32_t>(0, whole.canvas.width);
        const int32_t top = input.ConsumeIntegralInRange<int32_t>(0, whole.canvas.height);
        const int32_t width = input.ConsumeIntegralInRange<int32_t>(0, whole.canvas.width - left);
        const int32_t height = input.ConsumeIntegralInRange<int32_t>(0, whole.canvas.height - top);
        // The window shares the main canvas's buffer and pitch, starting top rows and left columns
        // in.
        return Canvas(width, height,
                      whole.origin() + static_cast<ptrdiff_t>(top) * whole.canvas.pitch + left,
                      whole.canvas.pitch);
    }

    // Resamples into the main canvas or a window of it, from the other canvas, a picture or the
    // main canvas itself, and compares with the model.
    void resample() {
        Canvas window = windowOf(main);
        // The destination is the whole main canvas or a window of it.
        Canvas* destination = input.ConsumeBool() ? &main.canvas : &window;
        std::unique_ptr<Canvas> picture;
        const Canvas* source = &main.canvas;
        switch (input.ConsumeIntegralInRange(0, 2)) {
            case 0:
                source = &other.canvas;
                break;
            case 1:
                picture.reset(input.ConsumeBool() ? spritePicture.newCanvas()
                                                  : stripPicture.newCanvas());
                source = picture.get();
                break;
            default:
                break;  // onto itself: the result is only required to stay inside
        }
        // Modelled only when the source is not the main canvas and neither side is empty;
        // otherwise only the guard checks apply.
        const bool modelled = source != &main.canvas && destination->width > 0 &&
                              destination->height > 0 && source->width > 0 && source->height > 0;
        std::vector<uint32_t> model;
        if (modelled) model = resampledModel(*source, destination->width, destination->height);
        destination->resample(source);
        // The other canvas is only read or untouched, so it must match its recording.
        other.checkUnchanged("resample");
        if (modelled) compareWithModel(*destination, model);
    }

    NOT_FUZZ_COVERED static void compareWithModel(const Canvas& canvas,
                                                  const std::vector<uint32_t>& model) {
        // Row by row, since the canvas rows lie at pitch and the model's rows lie at width.
        for (int32_t y = 0; y < canvas.height; ++y) {
            if (std::memcmp(canvas.pixels + static_cast<ptrdiff_t>(y) * canvas.pitch,
                            &model[static_cast<size_t>(y) * canvas.width],
                            static_cast<size_t>(canvas.width) * sizeof(uint32_t)) != 0) {
                fuzzFailure("resample", "a pixel differs from the documented resampling");
            }
        }
    }

    // The larger canvas's window at (margin, margin) takes the main canvas's pixels.
    NOT_FUZZ_COVERED void synchroniseLarge() {
        // Copies only the window; the margin keeps whatever earlier repeated calls drew there, and
        // it is never compared.
        for (int32_t y = 0; y < mainHeight; ++y) {
            std::memcpy(largeRow(y), mainRow(y), static_cast<size_t>(mainWidth) * sizeof(uint32_t));
        }
    }

    NOT_FUZZ_COVERED void compareWithLarge(const char* operation) {
        // Any row of the window that differs from the main canvas fails, naming the call.
        for (int32_t y = 0; y < mainHeight; ++y) {
            if (std::memcmp(largeRow(y), mainRow(y),
                            static_cast<size_t>(mainWidth) * sizeof(uint32_t)) != 0) {
                fuzzFailure(operation,
                            "the clipped call differs from the window of the larger one");
            }
        }
    }

    const uint32_t* mainRow(int32_t y) {
        return main.canvas.pixels + static_cast<ptrdiff_t>(y) * main.canvas.pitch;
    }
    // Offset by margin rows and margin columns, giving the window's row y.
    uint32_t* largeRow(int32_t y) {
        return large.canvas.pixels + static_cast<ptrdiff_t>(y + margin) * large.canvas.pitch +
               margin;
    }

    FuzzedDataProvider& input;
    int32_t mainWidth;
    int32_t mainHeight;
    GuardedCanvas main;
    GuardedCanvas other;
    GuardedCanvas large;  // the main canvas's pixels with a margin all round
    Picture spritePicture;
    Picture stripPicture;
    Sprite sprite;
    ImageFont font;
};

}  // namespace

// One session per input; failures are raised by fuzzFailure, so the return value is always 0.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    Session session(input);
    session.run();
    return 0;
}
