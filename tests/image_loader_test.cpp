// The image loader, as the canvas reads picture files through it: pictures turned upright with
// their alpha, every format the game's pictures come in, a table of broken files (cut short,
// corrupt headers, declared sizes too large, formats the game does not read) each refused
// without a crash, and the one-line message that ends the game for a missing, unreadable or
// broken picture.
#include "render/image_loader.h"

#include <FreeImage.h>
#include <gtest/gtest.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "render/canvas.h"
#include "tests/support/image_files.h"

namespace {

class ImageLoading : public ::testing::Test {
protected:
    ScratchFolder folder;
};

TEST_F(ImageLoading, TurnsThePictureUprightAndKeepsAlpha) {
    const std::string path = folder.path("rows.png");
    // Top row red, middle half-transparent green, bottom row blue.
    ASSERT_TRUE(writePng(path, 3, 3,
                         {0xFFFF0000, 0xFFFF0000, 0xFFFF0000, 0x8000FF00, 0x8000FF00, 0x8000FF00,
                          0xFF0000FF, 0xFF0000FF, 0xFF0000FF}));
    Canvas canvas(path.c_str());
    ASSERT_EQ(canvas.width, 3);
    EXPECT_EQ(canvas.pitch, 3);
    ASSERT_EQ(canvas.height, 3);
    EXPECT_EQ(canvas.pixels[0], 0xFFFF0000u);
    EXPECT_EQ(canvas.pixels[4], 0x8000FF00u);
    EXPECT_EQ(canvas.pixels[8], 0xFF0000FFu);
}

// Words of hand-made file headers.
std::string littleEndian(uint32_t value, int bytes) {
    std::string out;
    for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
    return out;
}

std::string bigEndian32(uint32_t value) {
    return {static_cast<char>(value >> 24), static_cast<char>(value >> 16),
            static_cast<char>(value >> 8), static_cast<char>(value)};
}

// A PNG chunk with its checksum, so that only what the test means is wrong with the file.
std::string pngChunk(const std::string& type, const std::string& data, uint32_t length) {
    const std::string covered = type + data;
    uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char byte : covered) {
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return bigEndian32(length) + covered + bigEndian32(~crc);
}

std::string pngChunk(const std::string& type, const std::string& data) {
    return pngChunk(type, data, static_cast<uint32_t>(data.size()));
}

// The header of a 24-bit BMP with the declared size and no pixels after it.
std::string bmpHeader(int32_t width, int32_t height) {
    return "BM" + littleEndian(54, 4) + littleEndian(0, 4) + littleEndian(54, 4) +
           littleEndian(40, 4) + littleEndian(static_cast<uint32_t>(width), 4) +
           littleEndian(static_cast<uint32_t>(height), 4) + littleEndian(1, 2) +
           littleEndian(24, 2) + std::string(24, '\0');
}

// A GIF with the declared screen and first-frame sizes; the frame holds no pixel data.
std::string gifHeader(uint16_t screenWidth, uint16_t screenHeight, uint16_t frameWidth,
                      uint16_t frameHeight) {
    return "GIF89a" + littleEndian(screenWidth, 2) + littleEndian(screenHeight, 2) +
           std::string(3, '\0') + "\x21\xF9\x04" + std::string(4, '\0') + std::string(1, '\0') +
           "\x2C" + std::string(4, '\0') + littleEndian(frameWidth, 2) +
           littleEndian(frameHeight, 2) + std::string(1, '\0') + "\x02\x01\x44" +
           std::string(1, '\0') + "\x3B";
}

// Saves an 8 x 4 picture, top half red and bottom half blue, in the given format.
bool saveRedOverBlue(FREE_IMAGE_FORMAT format, const std::string& path) {
    FIBITMAP* picture = FreeImage_Allocate(8, 4, 24);
    if (picture == nullptr) return false;
    for (unsigned y = 0; y < 4; ++y) {
        BYTE* row = FreeImage_GetScanLine(picture, static_cast<int>(y));  // bottom row first
        for (unsigned x = 0; x < 8; ++x) {
            row[x * 3 + FI_RGBA_RED] = y >= 2 ? 0xFF : 0;
            row[x * 3 + FI_RGBA_GREEN] = 0;
            row[x * 3 + FI_RGBA_BLUE] = y < 2 ? 0xFF : 0;
        }
    }
    // GIF holds palette pictures only.
    FIBITMAP* saved = format == FIF_GIF ? FreeImage_ColorQuantize(picture, FIQ_WUQUANT) : picture;
    const bool ok = saved != nullptr && FreeImage_Save(format, saved, path.c_str(), 0);
    if (saved != picture && saved != nullptr) FreeImage_Unload(saved);
    FreeImage_Unload(picture);
    return ok;
}

// Files that exist and are not sane pictures, each paired with what is wrong with it.
class BrokenImageFiles : public ImageLoading {
protected:
    void SetUp() override {
        const std::string good = folder.path("good.png");
        ASSERT_TRUE(writePng(good, 8, 8, std::vector<uint32_t>(64, 0xFF336699)));
        const std::string png = readBytes(good);
        ASSERT_GT(png.size(), 45u);
        const std::string signature = png.substr(0, 8);
        const std::string ihdrData = png.substr(16, 13);
        const std::string afterIhdr = png.substr(33);  // every chunk after the header chunk
        const std::string jpegPath = folder.path("good.jpg");
        ASSERT_TRUE(saveRedOverBlue(FIF_JPEG, jpegPath));
        const std::string jpeg = readBytes(jpegPath);
        std::string badHeader = png;
        badHeader[1] = 'X';
        std::string random(300, '\0');
        for (size_t i = 0; i < random.size(); ++i) random[i] = static_cast<char>(i * 131 + 7);

        const std::vector<std::pair<std::string, std::string>> files = {
            {"empty.png", ""},
            {"random.png", random},
            {"half.png", png.substr(0, png.size() / 2)},
            {"header.png", badHeader},
            {"text.png", "not a picture at all\n"},
            {"no-end-marker.png", png.substr(0, png.size() - 12)},
            {"zero-size.png",
             signature + pngChunk("IHDR", std::string(8, '\0') + ihdrData.substr(8)) + afterIhdr},
            {"chunk-longer-than-file.png", signature + pngChunk("IHDR", ihdrData) +
                                               pngChunk("tEXt", "a", 0x7D4F0A25u) + afterIhdr},
            {"zero-size.bmp", bmpHeader(0, 0)},
            {"too-wide.bmp", bmpHeader(100000, 1)},
            {"sizes-whose-product-overflows.bmp",
             bmpHeader(std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::min())},
            {"cut.bmp", bmpHeader(64, 64)},
            {"huge-screen.gif", gifHeader(65535, 65535, 1, 1)},
            {"huge-frame.gif", gifHeader(1, 1, 65535, 65535)},
            {"zero-frame.gif", gifHeader(1, 1, 0, 0)},
            {"jpeg-header-only.jpg", std::string("\xFF\xD8\xFF\xE0\x00\x10JFIF", 10)},
            {"half.jpg", jpeg.substr(0, jpeg.size() / 2)},
            // A progressive frame header declaring 40000 x 40000 pixels, nothing after it.
            {"huge.jpg", std::string("\xFF\xD8\xFF\xC2\x00\x11\x08\x9C\x40\x9C\x40\x03"
                                     "\x01\x22\x00\x02\x11\x01\x03\x11\x01\xFF\xD9",
                                     23)},
            // A picture the library reads, in a format the game does not.
            {"red.ppm", std::string("P6\n2 2\n255\n") + std::string(12, '\x7F')},
        };
        for (const auto& file : files) {
            const std::string path = folder.path(file.first);
            ASSERT_TRUE(writeBytes(path, file.second)) << file.first;
            broken.push_back({file.first, path});
        }

        const std::string tall = folder.path("1x100000.png");
        ASSERT_TRUE(writePng(tall, 1, 100000, std::vector<uint32_t>(100000, 0xFFFFFFFF)));
        broken.push_back({"a 1 x 100000 picture", tall});
        // Longer than any picture file may be; sparse, so it costs no disk space.
        const std::string huge = folder.path("huge.png");
        ASSERT_TRUE(writeBytes(huge, png));
        std::filesystem::resize_file(huge, 64ull * 1024 * 1024 + 1);
        broken.push_back({"a file of more than 64 MiB", huge});
        broken.push_back({"a folder", folder.root});
    }

    std::vector<std::pair<std::string, std::string>> broken;  // what is wrong, path
};

TEST_F(BrokenImageFiles, LoadImageRefusesEachAndLeavesAnEmptyCanvas) {
    for (const auto& file : broken) {
        Canvas canvas(1, 1);
        EXPECT_FALSE(canvas.loadImage(file.second.c_str())) << file.first;
        EXPECT_EQ(canvas.pixels, nullptr) << file.first;
        EXPECT_EQ(canvas.width, 0) << file.first;
        EXPECT_EQ(canvas.height, 0) << file.first;
    }
    Canvas canvas(1, 1);
    EXPECT_FALSE(canvas.loadImage(folder.path("missing.png").c_str()));
    EXPECT_TRUE(canvas.loadImage(folder.path("good.png").c_str()));
}

using BrokenImageFilesDeathTest = BrokenImageFiles;

TEST_F(BrokenImageFilesDeathTest, EachEndsTheGameWithCannotReadImageAndItsPath) {
    for (const auto& file : broken) {
        EXPECT_EXIT(Canvas canvas(file.second.c_str()), ::testing::ExitedWithCode(1),
                    "Cannot read image: " + file.second + "\n")
            << file.first;
    }
}

TEST_F(ImageLoading, ReadsEveryFormatOfThePictures) {
    for (const auto& format :
         {std::make_pair(FIF_PNG, "p.png"), std::make_pair(FIF_BMP, "p.bmp"),
          std::make_pair(FIF_GIF, "p.gif"), std::make_pair(FIF_JPEG, "p.jpg")}) {
        const std::string path = folder.path(format.second);
        ASSERT_TRUE(saveRedOverBlue(format.first, path)) << format.second;
        Canvas canvas(path.c_str());
        ASSERT_EQ(canvas.width, 8) << format.second;
        ASSERT_EQ(canvas.height, 4) << format.second;
        // JPEG is lossy: compare the strongest channel only.
        EXPECT_GT(canvas.pixels[0] & 0x00FF0000u, 0x00C00000u) << format.second << ": top is red";
        EXPECT_GT(canvas.pixels[3 * 8] & 0x000000FFu, 0xC0u) << format.second << ": bottom is blue";
    }
}

using ImageLoadingDeathTest = ImageLoading;

// Root reads a file whatever its permissions say, so a test that runs as root reads in a child
// process that has first become the unprivileged user "nobody".
void stopBeingRoot() {
    if (geteuid() != 0) return;
    if (setgid(65534) != 0 || setuid(65534) != 0) std::_Exit(3);
    prctl(PR_SET_DUMPABLE, 1);  // lets the sanitizers read the process's own maps again
}

TEST_F(ImageLoadingDeathTest, AFileThatMayNotBeReadCannotBeRead) {
    const std::string locked = folder.path("locked.png");
    ASSERT_TRUE(writePng(locked, 2, 2, std::vector<uint32_t>(4, 0xFFFFFFFF)));
    ASSERT_EQ(chmod(locked.c_str(), 0), 0);
    ASSERT_EQ(chmod(folder.root.c_str(), 0711), 0);  // the folder may be entered, the file not read
    EXPECT_EXIT(
        {
            stopBeingRoot();
            Canvas canvas(1, 1);
            const bool refused = !canvas.loadImage(locked.c_str()) && canvas.pixels == nullptr;
            std::_Exit(refused ? 0 : 2);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_EXIT(
        {
            stopBeingRoot();
            Canvas canvas(locked.c_str());
        },
        ::testing::ExitedWithCode(1), "Cannot read image: " + locked);
}

TEST_F(ImageLoadingDeathTest, AMissingFileEndsTheGameWithItsPath) {
    const std::string missing = folder.path("assets/red.png");
    EXPECT_EXIT(Canvas canvas(missing.c_str()), ::testing::ExitedWithCode(1),
                "File not found: " + missing);
    // However long the path, the message holds it without overrunning.
    const std::string longPath = folder.path(std::string(3000, 'x') + ".png");
    EXPECT_EXIT(Canvas canvas(longPath.c_str()), ::testing::ExitedWithCode(1),
                "File not found: .*xxxx");
}

}  // namespace
