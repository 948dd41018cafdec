#include "render/canvas.h"

#include <FreeImage.h>
#include <sys/stat.h>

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

namespace {

constexpr size_t pixelAlignment = 64;
// Larger pictures are refused rather than decoded: no picture of the game comes near this.
constexpr unsigned maxImageSide = 16384;
constexpr unsigned long long maxImagePixels = 64ull * 1024 * 1024;
constexpr long long maxImageFileBytes = 64ll * 1024 * 1024;

// The formats the game reads, each known by its first bytes. Files of any other format, or
// whose first bytes do not match the format the library sees in them, are refused before a
// decoder runs: the library's many other decoders never meet a broken file.
struct Signature {
    FREE_IMAGE_FORMAT format;
    const char* bytes;
    size_t length;
};
constexpr Signature signatures[] = {
    {FIF_PNG, "\x89PNG\r\n\x1a\n", 8},
    {FIF_JPEG, "\xff\xd8\xff", 3},
    {FIF_BMP, "BM", 2},
    {FIF_GIF, "GIF87a", 6},
    {FIF_GIF, "GIF89a", 6},
};
constexpr size_t signatureBytes = 8;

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

// The format the file's first bytes announce, or FIF_UNKNOWN.
FREE_IMAGE_FORMAT formatFromSignature(std::FILE* file) {
    unsigned char head[signatureBytes] = {};
    const size_t length = std::fread(head, 1, sizeof head, file);
    for (const Signature& signature : signatures) {
        if (length >= signature.length &&
            std::memcmp(head, signature.bytes, signature.length) == 0) {
            return signature.format;
        }
    }
    return FIF_UNKNOWN;
}

unsigned readLittle16(const unsigned char* bytes) {
    return bytes[0] | static_cast<unsigned>(bytes[1]) << 8;
}

// The library cannot read a GIF's size without decoding it, and allocates the first frame at
// the size its descriptor declares: walk the blocks up to that descriptor and check both the
// screen size and the frame size.
bool gifSizesAreSane(std::FILE* file) {
    unsigned char screen[7];
    if (std::fseek(file, 6, SEEK_SET) != 0 || std::fread(screen, 1, 7, file) != 7) return false;
    if (!isSaneSize(readLittle16(screen), readLittle16(screen + 2))) return false;
    if ((screen[4] & 0x80) != 0) {  // a global colour table follows
        const long tableBytes = 3L << ((screen[4] & 0x07) + 1);
        if (std::fseek(file, tableBytes, SEEK_CUR) != 0) return false;
    }
    for (;;) {
        const int block = std::fgetc(file);
        if (block == 0x2C) {  // image descriptor: left, top, width, height
            unsigned char frame[8];
            if (std::fread(frame, 1, 8, file) != 8) return false;
            return isSaneSize(readLittle16(frame + 4), readLittle16(frame + 6));
        }
        if (block != 0x21 || std::fgetc(file) == EOF) return false;  // not an extension
        // An extension: sub-blocks, each led by its length, up to one of length 0.
        for (int length = std::fgetc(file); length != 0; length = std::fgetc(file)) {
            if (length == EOF || std::fseek(file, length, SEEK_CUR) != 0) return false;
        }
    }
}

unsigned long readBig32(const unsigned char* bytes) {
    return static_cast<unsigned long>(bytes[0]) << 24 | static_cast<unsigned long>(bytes[1]) << 16 |
           static_cast<unsigned long>(bytes[2]) << 8 | bytes[3];
}

// The PNG decoder allocates what a chunk declares before reading it: every chunk up to the end
// marker must fit in what is left of the file.
bool pngChunksFit(std::FILE* file, long long fileBytes) {
    long long position = 8;
    for (;;) {
        unsigned char head[8];  // length, type
        if (std::fseek(file, static_cast<long>(position), SEEK_SET) != 0 ||
            std::fread(head, 1, 8, file) != 8) {
            return false;
        }
        // Length, type and checksum take 12 bytes besides the data.
        position += 12 + static_cast<long long>(readBig32(head));
        if (position > fileBytes) return false;
        if (std::memcmp(head + 4, "IEND", 4) == 0) return true;
    }
}

uint32_t readLittle32(const unsigned char* bytes) {
    return bytes[0] | static_cast<uint32_t>(bytes[1]) << 8 | static_cast<uint32_t>(bytes[2]) << 16 |
           static_cast<uint32_t>(bytes[3]) << 24;
}

// The BMP decoder reads uncompressed rows without noticing where the file ends, and a cut file
// would show a picture whose missing rows are black: the rows the header declares must all be
// in the file. Compressed rows are left to the decoder, which does notice.
bool bmpPixelsFit(std::FILE* file, long long fileBytes) {
    unsigned char header[34];  // file header, then the start of the information header
    if (std::fseek(file, 0, SEEK_SET) != 0 || std::fread(header, 1, 34, file) != 34) return false;
    const long long pixelStart = readLittle32(header + 10);
    long long width, height;
    unsigned bitsPerPixel;
    uint32_t compression = 0;
    if (readLittle32(header + 14) == 12) {  // the oldest header: 16-bit sizes
        width = readLittle16(header + 18);
        height = readLittle16(header + 20);
        bitsPerPixel = readLittle16(header + 24);
    } else {
        width = static_cast<int32_t>(readLittle32(header + 18));
        height = static_cast<int32_t>(readLittle32(header + 22));  // negative: stored top down
        bitsPerPixel = readLittle16(header + 28);
        compression = readLittle32(header + 30);
    }
    constexpr uint32_t uncompressed = 0, bitFields = 3;
    if (compression != uncompressed && compression != bitFields) return true;
    if (height < 0) height = -height;
    // Checked here as well as after, so that the product below cannot overflow.
    if (width <= 0 || height <= 0 || width > maxImageSide || height > maxImageSide) return false;
    const long long rowBytes = (width * bitsPerPixel + 31) / 32 * 4;
    return pixelStart + rowBytes * height <= fileBytes;
}

// The JPEG decoder sets up its buffers for the whole declared size even when asked for the size
// only: walk the markers to the frame header and check the size it declares first.
bool jpegSizeIsSane(std::FILE* file) {
    if (std::fseek(file, 2, SEEK_SET) != 0) return false;  // past the start-of-image marker
    for (;;) {
        int marker = std::fgetc(file);
        if (marker != 0xFF) return false;
        while (marker == 0xFF) marker = std::fgetc(file);                     // fill bytes
        if (marker == EOF || marker == 0xD9 || marker == 0xDA) return false;  // no frame header
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) continue;   // no length
        unsigned char segment[8];  // length; for a frame header precision, height, width, colours
        if (std::fread(segment, 1, 2, file) != 2) return false;
        const unsigned length = static_cast<unsigned>(segment[0]) << 8 | segment[1];
        if (length < 2) return false;
        // Frame headers are C0 to CF, less C4 (Huffman tables), C8 (reserved) and CC (arithmetic
        // coding conditions).
        if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 &&
            marker != 0xCC) {
            if (length < 8 || std::fread(segment + 2, 1, 6, file) != 6) return false;
            const unsigned height = static_cast<unsigned>(segment[3]) << 8 | segment[4];
            const unsigned width = static_cast<unsigned>(segment[5]) << 8 | segment[6];
            // Grey, colour or four-ink pictures; more components only multiply the buffers.
            const unsigned components = segment[7];
            return isSaneSize(width, height) && components >= 1 && components <= 4;
        }
        if (std::fseek(file, static_cast<long>(length) - 2, SEEK_CUR) != 0) return false;
    }
}

// Checks what can be checked without decoding: a regular file of a sane length, in one of the
// formats the game reads, whose first bytes match the format the library detected, and whose
// declared size is sane. Returns the format to decode with, or FIF_UNKNOWN.
FREE_IMAGE_FORMAT checkImageFile(const char* path) {
    struct stat info;
    if (stat(path, &info) != 0 || !S_ISREG(info.st_mode)) return FIF_UNKNOWN;
    if (info.st_size <= 0 || info.st_size > maxImageFileBytes) return FIF_UNKNOWN;

    FREE_IMAGE_FORMAT format = FreeImage_GetFileType(path, 0);
    if (format == FIF_UNKNOWN) format = FreeImage_GetFIFFromFilename(path);
    if (format == FIF_UNKNOWN || !FreeImage_FIFSupportsReading(format)) return FIF_UNKNOWN;

    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr) return FIF_UNKNOWN;
    bool sane = formatFromSignature(file) == format;
    if (sane && format == FIF_GIF) sane = gifSizesAreSane(file);
    if (sane && format == FIF_PNG) sane = pngChunksFit(file, info.st_size);
    if (sane && format == FIF_BMP) sane = bmpPixelsFit(file, info.st_size);
    if (sane && format == FIF_JPEG) sane = jpegSizeIsSane(file);
    std::fclose(file);
    if (!sane) return FIF_UNKNOWN;

    // The library reads the size of PNG and BMP files without their pixels.
    if (FreeImage_FIFSupportsNoPixels(format)) {
        FIBITMAP* header = FreeImage_Load(format, path, FIF_LOAD_NOPIXELS);
        if (header == nullptr) return FIF_UNKNOWN;
        sane = isSaneSize(FreeImage_GetWidth(header), FreeImage_GetHeight(header));
        FreeImage_Unload(header);
        if (!sane) return FIF_UNKNOWN;
    }
    return format;
}

// Set when the library reports a problem while it decodes, as it does for damage it patches
// over (a JPEG cut short comes out padded with grey): such a picture is refused.
thread_local bool libraryComplained = false;

void noteLibraryMessage(FREE_IMAGE_FORMAT, const char*) {
    libraryComplained = true;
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

    const FREE_IMAGE_FORMAT format = checkImageFile(path);
    if (format == FIF_UNKNOWN) return false;

    FreeImage_SetOutputMessage(noteLibraryMessage);
    libraryComplained = false;
    FIBITMAP* loaded = FreeImage_Load(format, path, 0);
    if (loaded == nullptr) return false;
    if (libraryComplained) {
        FreeImage_Unload(loaded);
        return false;
    }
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
