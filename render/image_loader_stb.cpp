// The browser build's picture loader: PNG only, decoded by stb_image (Debian's libstb-dev), as
// the browser build has no FreeImage. The game's pictures are all PNG. The same checks come
// before decoding: a regular file of at most 64 MiB, read whole with that bound, the PNG
// signature, chunks that fit in the file, and a declared size of at most 16384 pixels a side and
// 64 million in all.
//
// The header names the decoded picture by FreeImage's type, which it only declares; here that
// type is this file's own: the picture's pixels, top row first.
#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "platform/bounded_read.h"
#include "render/image_loader.h"

#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#define STBI_ASSERT(condition) ((void)0)
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wunused-function"
#pragma clang diagnostic ignored "-Wsign-compare"
#pragma clang diagnostic ignored "-Wunused-but-set-variable"
#endif
#include <stb_image.h>
#if defined(__clang__)
#pragma clang diagnostic pop
#endif

struct FIBITMAP {
    std::vector<uint32_t> pixels;  // 0xAARRGGBB, top row first
};

namespace {

constexpr int maxImageSide = 16384;
constexpr long long maxImagePixels = 64ll * 1024 * 1024;
constexpr size_t maxImageFileBytes = 64u * 1024 * 1024;
constexpr char pngSignature[] = "\x89PNG\r\n\x1a\n";
constexpr size_t pngSignatureBytes = 8;
constexpr int rgbaBytes = 4;

bool isSaneSize(int width, int height) {
    return width > 0 && height > 0 && width <= maxImageSide && height <= maxImageSide &&
           static_cast<long long>(width) * height <= maxImagePixels;
}

unsigned long readBig32(const unsigned char* bytes) {
    return static_cast<unsigned long>(bytes[0]) << 24 | static_cast<unsigned long>(bytes[1]) << 16 |
           static_cast<unsigned long>(bytes[2]) << 8 | bytes[3];
}

// The decoder grows its buffer by what each data chunk declares before reading it: every chunk up
// to the end marker must fit in what is left of the file.
bool pngChunksFit(const std::string& contents) {
    constexpr size_t chunkOverheadBytes = 12;  // length, type, checksum
    const auto* bytes = reinterpret_cast<const unsigned char*>(contents.data());
    for (size_t position = pngSignatureBytes;;) {
        const size_t left = contents.size() - position;
        if (left < chunkOverheadBytes) return false;
        const unsigned long length = readBig32(bytes + position);
        if (length > left - chunkOverheadBytes) return false;
        if (std::memcmp(bytes + position + 4, "IEND", 4) == 0) return true;
        position += chunkOverheadBytes + length;
    }
}

}  // namespace

ImageLoader::~ImageLoader() {
    delete picture;
}

bool ImageLoader::load(const char* path) {
    delete picture;
    picture = nullptr;
    width = height = 0;

    std::string contents, error;
    if (readFileBounded(path, maxImageFileBytes, &contents, &error) != BoundedRead::Read) {
        return false;
    }
    if (contents.size() < pngSignatureBytes ||
        std::memcmp(contents.data(), pngSignature, pngSignatureBytes) != 0 ||
        !pngChunksFit(contents)) {
        return false;
    }
    const auto* bytes = reinterpret_cast<const stbi_uc*>(contents.data());
    const int length = static_cast<int>(contents.size());
    int imageWidth = 0, imageHeight = 0, components = 0;
    if (!stbi_info_from_memory(bytes, length, &imageWidth, &imageHeight, &components) ||
        !isSaneSize(imageWidth, imageHeight)) {
        return false;
    }
    stbi_uc* decoded =
        stbi_load_from_memory(bytes, length, &imageWidth, &imageHeight, &components, rgbaBytes);
    if (decoded == nullptr) return false;
    if (!isSaneSize(imageWidth, imageHeight)) {
        stbi_image_free(decoded);
        return false;
    }
    auto* loaded = new FIBITMAP;
    const size_t count = static_cast<size_t>(imageWidth) * static_cast<size_t>(imageHeight);
    loaded->pixels.resize(count);
    // Red, green, blue, alpha bytes to 0xAARRGGBB words.
    for (size_t i = 0; i < count; ++i) {
        const stbi_uc* rgba = decoded + i * rgbaBytes;
        loaded->pixels[i] = static_cast<uint32_t>(rgba[3]) << 24 |
                            static_cast<uint32_t>(rgba[0]) << 16 |
                            static_cast<uint32_t>(rgba[1]) << 8 | rgba[2];
    }
    stbi_image_free(decoded);
    picture = loaded;
    width = imageWidth;
    height = imageHeight;
    return true;
}

void ImageLoader::copyTo(uint32_t* pixels, int32_t pitch) const {
    for (int32_t y = 0; y < height; ++y) {
        std::memcpy(pixels + static_cast<ptrdiff_t>(y) * pitch,
                    picture->pixels.data() + static_cast<ptrdiff_t>(y) * width,
                    static_cast<size_t>(width) * sizeof(uint32_t));
    }
}
