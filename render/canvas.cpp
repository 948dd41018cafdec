#include "render/canvas.h"

#include <FreeImage.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/fatal_error.h"

namespace {

constexpr size_t pixelAlignment = 64;
// Larger pictures are refused rather than decoded: no picture of the game comes near this.
constexpr unsigned maxImageSide = 16384;
constexpr unsigned long long maxImagePixels = 64ull * 1024 * 1024;

uint32_t* allocatePixels(int32_t width, int32_t height) {
    if (width <= 0 || height <= 0) return nullptr;
    size_t bytes = static_cast<size_t>(width) * static_cast<size_t>(height) * sizeof(uint32_t);
    bytes = (bytes + pixelAlignment - 1) / pixelAlignment * pixelAlignment;
    return static_cast<uint32_t*>(std::aligned_alloc(pixelAlignment, bytes));
}

bool isSaneSize(unsigned width, unsigned height) {
    return width > 0 && height > 0 && width <= maxImageSide && height <= maxImageSide &&
           static_cast<unsigned long long>(width) * height <= maxImagePixels;
}

[[noreturn]] void failWithPath(const char* format, const char* path) {
    // Long enough for any path the system allows; snprintf cuts anything longer safely.
    char message[4200];
    std::snprintf(message, sizeof message, format, path);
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
    // Only tests that the file is there; the loader reads it by name.
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr) failWithPath("File not found: %s", path);
    std::fclose(file);
    if (!loadImage(path)) failWithPath("Cannot read image: %s", path);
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

    struct stat info;
    if (stat(path, &info) != 0 || !S_ISREG(info.st_mode)) return false;

    FREE_IMAGE_FORMAT format = FreeImage_GetFileType(path, 0);
    if (format == FIF_UNKNOWN) format = FreeImage_GetFIFFromFilename(path);
    if (format == FIF_UNKNOWN || !FreeImage_FIFSupportsReading(format)) return false;

    // Read the declared size first, where the format allows it, so that an absurd header is
    // refused before any pixel is decoded.
    if (FreeImage_FIFSupportsNoPixels(format)) {
        FIBITMAP* header = FreeImage_Load(format, path, FIF_LOAD_NOPIXELS);
        if (header == nullptr) return false;
        bool sane = isSaneSize(FreeImage_GetWidth(header), FreeImage_GetHeight(header));
        FreeImage_Unload(header);
        if (!sane) return false;
    }

    FIBITMAP* loaded = FreeImage_Load(format, path, 0);
    if (loaded == nullptr) return false;
    FIBITMAP* converted = FreeImage_ConvertTo32Bits(loaded);
    FreeImage_Unload(loaded);
    if (converted == nullptr) return false;

    unsigned imageWidth = FreeImage_GetWidth(converted);
    unsigned imageHeight = FreeImage_GetHeight(converted);
    uint32_t* buffer =
        isSaneSize(imageWidth, imageHeight)
            ? allocatePixels(static_cast<int32_t>(imageWidth), static_cast<int32_t>(imageHeight))
            : nullptr;
    if (buffer == nullptr) {
        FreeImage_Unload(converted);
        return false;
    }

    // The library keeps the bottom row first; the canvas keeps the top row first. Its 32-bit
    // layout (blue, green, red, alpha bytes) read as a little-endian word is our 0xAARRGGBB.
    for (unsigned y = 0; y < imageHeight; ++y) {
        const BYTE* scanLine =
            FreeImage_GetScanLine(converted, static_cast<int>(imageHeight - 1 - y));
        std::memcpy(buffer + static_cast<size_t>(y) * imageWidth, scanLine,
                    imageWidth * sizeof(uint32_t));
    }
    FreeImage_Unload(converted);

    pixels = buffer;
    width = pitch = static_cast<int32_t>(imageWidth);
    height = static_cast<int32_t>(imageHeight);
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
    const float inc = 1.0f / steps;
    const float xStep = inc * dx;
    const float yStep = inc * dy;
    const int32_t count = static_cast<int32_t>(steps);

    float x = x0;
    float y = y0;
    for (int32_t i = 0; i <= count; ++i) {
        // The position is advanced by repeated addition, so rounding may carry the last pixel
        // a hair past the far end: test each pixel rather than trust the ends.
        const int32_t px = static_cast<int32_t>(x);
        const int32_t py = static_cast<int32_t>(y);
        if (static_cast<uint32_t>(px) < static_cast<uint32_t>(width) &&
            static_cast<uint32_t>(py) < static_cast<uint32_t>(height)) {
            pixels[static_cast<ptrdiff_t>(py) * pitch + px] = colour;
        }
        x += xStep;
        y += yStep;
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
    if (y0 > y1 || x0 > x1) return;
    const int32_t left = std::max(x0, 0);
    const int32_t right = std::min(x1, width - 1);
    const int32_t top = std::max(y0, 0);
    const int32_t bottom = std::min(y1, height - 1);
    if (left > right || top > bottom) return;
    for (int32_t y = top; y <= bottom; ++y) {
        std::fill_n(pixels + static_cast<ptrdiff_t>(y) * pitch + left, right - left + 1, colour);
    }
}
