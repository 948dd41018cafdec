// ImageLoader: reads one picture file into 32-bit pixels. Only PNG, BMP, JPEG and GIF files are
// read, and only after the checks that can be made without decoding: a regular file of at most
// 64 MiB, first bytes that match the format, a declared size of at most 16384 pixels a side and
// 64 million in all, PNG chunks and uncompressed BMP rows that fit in the file. A picture the
// image library reports damage in while decoding is refused too. Owns the decoded picture.
#pragma once

#include <cstdint>

struct FIBITMAP;

class ImageLoader {
public:
    ImageLoader() = default;
    ~ImageLoader();  // releases the decoded picture

    ImageLoader(const ImageLoader&) = delete;
    ImageLoader& operator=(const ImageLoader&) = delete;

    // Checks and decodes the file. Returns false when it cannot be read or is not a sane
    // picture of the formats above; width and height are then 0.
    bool load(const char* path);

    // Copies the loaded picture, top row first, into width x height pixel words of the given
    // pitch (in pixels), as 0xAARRGGBB.
    void copyTo(uint32_t* pixels, int32_t pitch) const;

    FIBITMAP* picture = nullptr;  // 32 bits a pixel, bottom row first
    int32_t width = 0;
    int32_t height = 0;
};
