#include "render/image_loader.h"

#include <FreeImage.h>
#include <sys/stat.h>

#include <cstddef>
#include <cstdio>
#include <cstring>

namespace {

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

}  // namespace

ImageLoader::~ImageLoader() {
    if (picture != nullptr) FreeImage_Unload(picture);
}

bool ImageLoader::load(const char* path) {
    if (picture != nullptr) FreeImage_Unload(picture);
    picture = nullptr;
    width = height = 0;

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

    const unsigned imageWidth = FreeImage_GetWidth(converted);
    const unsigned imageHeight = FreeImage_GetHeight(converted);
    if (!isSaneSize(imageWidth, imageHeight)) {
        FreeImage_Unload(converted);
        return false;
    }
    picture = converted;
    width = static_cast<int32_t>(imageWidth);
    height = static_cast<int32_t>(imageHeight);
    return true;
}

void ImageLoader::copyTo(uint32_t* pixels, int32_t pitch) const {
    // The library keeps the bottom row first; the canvas keeps the top row first. Its 32-bit
    // layout (blue, green, red, alpha bytes) read as a little-endian word is our 0xAARRGGBB.
    for (int32_t y = 0; y < height; ++y) {
        const BYTE* scanLine = FreeImage_GetScanLine(picture, height - 1 - y);
        std::memcpy(pixels + static_cast<ptrdiff_t>(y) * pitch, scanLine,
                    static_cast<size_t>(width) * sizeof(uint32_t));
    }
}
