#include "render/canvas.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/data_folder.h"
#include "platform/fatal_error.h"
#include "render/clip_rect.h"
#include "render/image_loader.h"

namespace {

constexpr size_t pixelAlignment = 64;

uint32_t* allocatePixels(int32_t width, int32_t height) {
    if (width <= 0 || height <= 0) return nullptr;
    size_t bytes = static_cast<size_t>(width) * static_cast<size_t>(height) * sizeof(uint32_t);
    bytes = (bytes + pixelAlignment - 1) / pixelAlignment * pixelAlignment;
    return static_cast<uint32_t*>(std::aligned_alloc(pixelAlignment, bytes));
}

[[noreturn]] void failWithPath(const char* what, const char* path, const char* note = "") {
    // Long enough for any path the system allows, twice; snprintf cuts anything longer safely.
    char message[8400];
    std::snprintf(message, sizeof message, "%s: %s%s", what, path, note);
    fatalError(message);
}

}  // namespace

Canvas::Canvas(int32_t width, int32_t height, uint32_t* pixels, int32_t pitch)
    : pixels(pixels), width(width), height(height), pitch(pitch), ownsPixels(false) {
    initCharset();
}

Canvas::Canvas(int32_t width, int32_t height)
    : pixels(allocatePixels(width, height)),
      width(width),
      height(height),
      pitch(width),
      ownsPixels(true) {
    if (pixels == nullptr) {
        this->width = this->height = this->pitch = 0;
    }
    initCharset();
}

Canvas::Canvas(const char* path)
    : pixels(nullptr), width(0), height(0), pitch(0), ownsPixels(true) {
    initCharset();
    // Relative paths are read from the data folder the program found at start-up.
    const std::string found = dataPath(path);
    // Only tests that the file is there; the loader reads it by name.
    std::FILE* file = std::fopen(found.c_str(), "rb");
    if (file == nullptr) {
        // Only a file that is not there is "not found"; one there but not open to us (no read
        // permission, say) cannot be read.
        if (errno == ENOENT || errno == ENOTDIR || errno == ENAMETOOLONG || errno == ELOOP) {
            failWithPath("File not found", found.c_str(), dataSearchNote());
        }
        failWithPath("Cannot read image", found.c_str());
    }
    std::fclose(file);
    if (!loadImage(found.c_str())) failWithPath("Cannot read image", found.c_str());
}

Canvas::~Canvas() {
    releasePixels();
}

void Canvas::releasePixels() {
    if (ownsPixels) std::free(pixels);
    pixels = nullptr;
    width = height = pitch = 0;
}

bool Canvas::loadImage(const char* path) {
    releasePixels();
    ownsPixels = true;

    ImageLoader image;
    if (!image.load(path)) return false;
    uint32_t* buffer = allocatePixels(image.width, image.height);
    if (buffer == nullptr) return false;
    image.copyTo(buffer, image.width);

    pixels = buffer;
    width = pitch = image.width;
    height = image.height;
    return true;
}

void Canvas::clear(uint32_t colour) {
    if (pixels == nullptr || width <= 0 || height <= 0) return;
    if (pitch == width) {
        std::fill_n(pixels, static_cast<size_t>(width) * static_cast<size_t>(height), colour);
        return;
    }
    // A wrapped buffer with a wider pitch: fill the picture's rows only.
    for (int32_t y = 0; y < height; ++y) {
        std::fill_n(pixels + static_cast<ptrdiff_t>(y) * pitch, width, colour);
    }
}

void Canvas::plot(int32_t x, int32_t y, uint32_t colour) {
    if (x >= 0 && x < width && y >= 0 && y < height) {
        pixels[static_cast<ptrdiff_t>(y) * pitch + x] = colour;
    }
}

void Canvas::drawLine(float x0, float y0, float x1, float y1, uint32_t colour) {
    const float w = static_cast<float>(width);
    const float h = static_cast<float>(height);
    // All or nothing: a line with an end off the canvas, or not a number, is dropped whole.
    if (!(x0 >= 0.0f && y0 >= 0.0f && x0 < w && y0 < h)) return;
    if (!(x1 >= 0.0f && y1 >= 0.0f && x1 < w && y1 < h)) return;

    const float dx = x1 - x0;
    const float dy = y1 - y0;
    float steps = std::fabs(dx);
    if (std::fabs(dy) > std::fabs(dx)) steps = std::fabs(dy);
    const int32_t count = static_cast<int32_t>(steps);

    // Each pixel's position is computed from the start rather than by repeated addition, whose
    // rounding error would drop the far end of some whole-number lines. Ends that coincide give
    // steps 0: only i = 0 is visited, and it needs no division.
    const double startX = x0;
    const double startY = y0;
    const double spanX = dx;
    const double spanY = dy;
    const double stepCount = steps;
    for (int32_t i = 0; i <= count; ++i) {
        const double x = i == 0 ? startX : startX + i * spanX / stepCount;
        const double y = i == 0 ? startY : startY + i * spanY / stepCount;
        const int32_t px = static_cast<int32_t>(x);
        const int32_t py = static_cast<int32_t>(y);
        // Both ends are on the canvas, but each pixel is still tested so that no rounding can
        // ever carry one off it.
        if (static_cast<uint32_t>(px) < static_cast<uint32_t>(width) &&
            static_cast<uint32_t>(py) < static_cast<uint32_t>(height)) {
            pixels[static_cast<ptrdiff_t>(py) * pitch + px] = colour;
        }
    }
}

void Canvas::drawRect(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t colour) {
    const float left = static_cast<float>(x0);
    const float top = static_cast<float>(y0);
    const float right = static_cast<float>(x1);
    const float bottom = static_cast<float>(y1);
    drawLine(left, top, right, top, colour);
    drawLine(right, top, right, bottom, colour);
    drawLine(left, bottom, right, bottom, colour);
    drawLine(left, top, left, bottom, colour);
}

void Canvas::fillRect(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t colour) {
    ClipRect clip;
    if (!clipToCanvas(*this, x0, y0, int64_t{x1} - x0 + 1, int64_t{y1} - y0 + 1, &clip)) return;
    uint32_t* row = pixels + static_cast<ptrdiff_t>(clip.y) * pitch + clip.x;
    for (int32_t y = 0; y < clip.height; ++y, row += pitch) std::fill_n(row, clip.width, colour);
}
