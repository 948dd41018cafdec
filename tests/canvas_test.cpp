// The canvas: construction, the primitives, the saturating blend and reading image files.
#include "render/canvas.h"

#include <FreeImage.h>
#include <gtest/gtest.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/image_files.h"

namespace {

constexpr uint32_t background = 0x12345678;
constexpr uint32_t ink = 0x00ABCDEF;

using Pixel = std::pair<int, int>;

// The pixels that differ from the background fill, in row order.
std::set<Pixel> changedPixels(const Canvas& canvas) {
    std::set<Pixel> changed;
    for (int y = 0; y < canvas.height; ++y) {
        for (int x = 0; x < canvas.width; ++x) {
            if (canvas.pixels[y * canvas.pitch + x] != background) changed.insert({x, y});
        }
    }
    return changed;
}

TEST(CanvasConstruction, AllocatesAlignedRowsOfItsWidth) {
    Canvas canvas(800, 600);
    EXPECT_EQ(canvas.width, 800);
    EXPECT_EQ(canvas.pitch, 800);
    EXPECT_EQ(canvas.height, 600);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(canvas.pixels) % 64, 0u);
    canvas.plot(799, 599, ink);  // the last word of the buffer is the canvas's own
    EXPECT_EQ(canvas.pixels[800 * 600 - 1], ink);
}

TEST(CanvasConstruction, WrappedBufferStaysTheCallers) {
    std::vector<uint32_t> buffer(16 * 4, background);
    {
        Canvas canvas(10, 4, buffer.data(), 16);
        canvas.clear(ink);
    }  // the canvas is gone; the vector frees its own buffer, once
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 16; ++x) {
            EXPECT_EQ(buffer[y * 16 + x], x < 10 ? ink : background) << x << "," << y;
        }
    }
}

TEST(CanvasConstruction, EmptyCanvasDrawsNothing) {
    Canvas canvas(0, 0);
    canvas.clear(ink);
    canvas.plot(0, 0, ink);
    canvas.drawLine(0, 0, 0, 0, ink);
    canvas.fillRect(0, 0, 5, 5, ink);
    canvas.print("a", 0, 0, ink);
    EXPECT_EQ(canvas.width, 0);
}

TEST(CanvasPlot, SetsOnlyPixelsOnTheCanvas) {
    Canvas canvas(800, 600);
    canvas.clear(background);
    for (Pixel p : {Pixel{-1, 0}, Pixel{800, 0}, Pixel{0, 600}, Pixel{0, -1}}) {
        canvas.plot(p.first, p.second, ink);
    }
    EXPECT_TRUE(changedPixels(canvas).empty());
    canvas.plot(799, 599, ink);
    EXPECT_EQ(changedPixels(canvas), (std::set<Pixel>{{799, 599}}));
}

struct LineCase {
    const char* name;
    float x0, y0, x1, y1;
    std::set<Pixel> expected;  // empty: nothing drawn
};

TEST(CanvasDrawLine, SetsExactlyTheStepsOfTheLine) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const std::vector<LineCase> cases = {
        {"horizontal", 10, 5, 14, 5, {{10, 5}, {11, 5}, {12, 5}, {13, 5}, {14, 5}}},
        {"shallow", 0, 0, 3, 1, {{0, 0}, {1, 0}, {2, 0}, {3, 1}}},
        {"single point is cut, not rounded", 10.9f, 5.9f, 10.9f, 5.9f, {{10, 5}}},
        {"fractional length stops short", 2.5f, 2.5f, 5.0f, 2.5f, {{2, 2}, {3, 2}, {4, 2}}},
        {"right end off the canvas", 0, 0, 800, 0, {}},
        {"left end off the canvas", -0.5f, 3, 10, 3, {}},
        {"bottom end off the canvas", 5, 5, 5, 600, {}},
        {"not a number", nan, 3, 10, 3, {}},
        {"not a number at the far end", 3, 3, 10, nan, {}},
        {"infinite", 3, 3, inf, 3, {}},
        {"huge", 3, 3, 3, 1e30f, {}},
    };
    Canvas canvas(800, 600);
    for (const LineCase& c : cases) {
        canvas.clear(background);
        canvas.drawLine(c.x0, c.y0, c.x1, c.y1, ink);
        EXPECT_EQ(changedPixels(canvas), c.expected) << c.name;
    }
}

TEST(CanvasDrawLine, DiagonalAcrossTheWholeScreen) {
    Canvas canvas(800, 600);
    canvas.clear(background);
    canvas.drawLine(0, 0, 799, 599, ink);
    std::set<Pixel> changed = changedPixels(canvas);
    EXPECT_EQ(changed.size(), 800u);
    EXPECT_TRUE(changed.count({797, 597}) && changed.count({798, 598}) &&
                changed.count({799, 599}));
}

TEST(CanvasDrawLine, NeverLeavesTheCanvasAtTheFarEdge) {
    // Lines that end just inside the last column or row, where repeated addition may overshoot.
    std::vector<uint32_t> guarded(12 * 12, background);
    Canvas canvas(10, 10, guarded.data() + 12 + 1, 12);
    for (float end : {9.999f, 9.9999f, 9.99999f}) {
        canvas.drawLine(0.3f, 0.1f, end, 9.999f, ink);
        canvas.drawLine(0.0f, 0.7f, end, 0.0f, ink);
    }
    for (int y = 0; y < 12; ++y) {
        for (int x = 0; x < 12; ++x) {
            const bool inside = x >= 1 && x <= 10 && y >= 1 && y <= 10;
            if (!inside) {
                EXPECT_EQ(guarded[y * 12 + x], background) << x << "," << y;
            }
        }
    }
}

TEST(CanvasDrawLine, WholeNumberLinesCoverEveryPixelFromEndToEnd) {
    // Every length in each direction. Each line's pixels are checked and put back, and the
    // canvas must then be untouched: no pixel beside the line was set either.
    const struct {
        const char* name;
        int width, height;
        int startX, startY;  // in units of the length: the line runs from start to start + step
        int stepX, stepY;
        int longest;
    } cases[] = {
        {"right", 4097, 1, 0, 0, 1, 0, 4096},
        {"left", 4097, 1, 1, 0, -1, 0, 4096},
        {"down", 1, 4097, 0, 0, 0, 1, 4096},
        {"up", 1, 4097, 0, 1, 0, -1, 4096},
        {"diagonal", 1025, 1025, 0, 0, 1, 1, 1024},
        {"other diagonal", 1025, 1025, 1, 0, -1, 1, 1024},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Canvas canvas(c.width, c.height);
        canvas.clear(background);
        int missed = 0;
        for (int length = 0; length <= c.longest; ++length) {
            const int x0 = c.startX * length, y0 = c.startY * length;
            canvas.drawLine(static_cast<float>(x0), static_cast<float>(y0),
                            static_cast<float>(x0 + c.stepX * length),
                            static_cast<float>(y0 + c.stepY * length), ink);
            for (int i = 0; i <= length; ++i) {
                uint32_t& pixel =
                    canvas.pixels[(y0 + c.stepY * i) * canvas.pitch + x0 + c.stepX * i];
                if (pixel != ink && ++missed <= 3) {
                    ADD_FAILURE() << "length " << length << " misses pixel " << i;
                }
                pixel = background;
            }
        }
        EXPECT_EQ(missed, 0);
        EXPECT_TRUE(changedPixels(canvas).empty()) << "a pixel off the line was set";
    }
}

TEST(CanvasDrawRect, OutlineCoversBothCornersInclusive) {
    const struct {
        int x0, y0, x1, y1;
    } cases[] = {
        {0, 0, 41, 41},    // its far corner was once lost to rounding
        {1, 2, 58, 57},    // touching the last row and column
        {5, 9, 46, 9},     // one row high: a line
        {7, 7, 7, 7},      // one pixel
        {3, 4, 4, 7},      // the game's bullet
        {10, 10, 11, 11},  // the game's particles and stars
    };
    Canvas canvas(60, 58);
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.x0 << "," << c.y0 << " - " << c.x1 << "," << c.y1);
        canvas.clear(background);
        canvas.drawRect(c.x0, c.y0, c.x1, c.y1, ink);
        std::set<Pixel> outline;
        for (int x = c.x0; x <= c.x1; ++x) outline.insert({x, c.y0}), outline.insert({x, c.y1});
        for (int y = c.y0; y <= c.y1; ++y) outline.insert({c.x0, y}), outline.insert({c.x1, y});
        EXPECT_EQ(changedPixels(canvas), outline);
    }
}

TEST(CanvasDrawRect, DropsOnlyTheEdgesThatLeaveTheCanvas) {
    Canvas canvas(20, 20);
    canvas.clear(background);
    canvas.drawRect(2, -2, 6, 10, ink);
    std::set<Pixel> bottom;
    for (int x = 2; x <= 6; ++x) bottom.insert({x, 10});
    EXPECT_EQ(changedPixels(canvas), bottom);

    canvas.clear(background);
    canvas.drawRect(3, 4, 4, 7, ink);  // a bullet-sized block: both corners inclusive, solid
    std::set<Pixel> block;
    for (int y = 4; y <= 7; ++y) {
        for (int x = 3; x <= 4; ++x) block.insert({x, y});
    }
    EXPECT_EQ(changedPixels(canvas), block);
}

TEST(CanvasFillRect, FillsInclusiveCornersAndIgnoresInvertedRectangles) {
    Canvas canvas(20, 20);
    canvas.clear(background);
    canvas.fillRect(5, 5, 5, 5, ink);
    EXPECT_EQ(changedPixels(canvas), (std::set<Pixel>{{5, 5}}));
    canvas.clear(background);
    canvas.fillRect(5, 6, 7, 2, ink);  // y0 > y1
    canvas.fillRect(7, 2, 5, 6, ink);  // x1 < x0
    EXPECT_TRUE(changedPixels(canvas).empty());
}

TEST(CanvasFillRect, ClippedFillEqualsTheWindowOfAnUnclippedOne) {
    // A 20x20 canvas that is the window at (10, 10) of a 40x40 one.
    Canvas whole(40, 40);
    Canvas window(20, 20);
    const int rects[][4] = {{-5, -5, 12, 12}, {15, 3, 400, 8},  {-100, -100, 100, 100},
                            {3, 18, 7, 25},   {25, 25, 30, 30}, {-9, 2, -1, 9}};
    for (const auto& r : rects) {
        whole.clear(background);
        window.clear(background);
        whole.fillRect(r[0] + 10, r[1] + 10, r[2] + 10, r[3] + 10, ink);
        window.fillRect(r[0], r[1], r[2], r[3], ink);
        for (int y = 0; y < 20; ++y) {
            for (int x = 0; x < 20; ++x) {
                ASSERT_EQ(window.pixels[y * 20 + x], whole.pixels[(y + 10) * 40 + x + 10])
                    << r[0] << "," << r[1] << "," << r[2] << "," << r[3] << " at " << x << "," << y;
            }
        }
    }
}

TEST(CanvasAddBlend, AddsChannelsWithSaturationAndDropsTheTopByte) {
    const uint32_t cases[][3] = {
        {0x00808080, 0x00808080, 0x00FFFFFF}, {0x00102030, 0x00010203, 0x00112233},
        {0xFF000001, 0xFF000001, 0x00000002}, {0x00FF0000, 0x00010101, 0x00FF0101},
        {0x000000FF, 0x00000001, 0x000000FF},  // no carry into green
    };
    for (const auto& c : cases) {
        EXPECT_EQ(addBlend(c[0], c[1]), c[2]) << std::hex << c[0] << " + " << c[1];
        EXPECT_EQ(addBlend(c[1], c[0]), c[2]);
    }
}

class CanvasLoading : public ::testing::Test {
protected:
    ScratchFolder folder;
};

TEST_F(CanvasLoading, TurnsThePictureUprightAndKeepsAlpha) {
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
class CanvasBrokenFiles : public CanvasLoading {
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

TEST_F(CanvasBrokenFiles, LoadImageRefusesEachAndLeavesAnEmptyCanvas) {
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

using CanvasBrokenFilesDeathTest = CanvasBrokenFiles;

TEST_F(CanvasBrokenFilesDeathTest, EachEndsTheGameWithCannotReadImageAndItsPath) {
    for (const auto& file : broken) {
        EXPECT_EXIT(Canvas canvas(file.second.c_str()), ::testing::ExitedWithCode(1),
                    "Cannot read image: " + file.second + "\n")
            << file.first;
    }
}

TEST_F(CanvasLoading, ReadsEveryFormatOfThePictures) {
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

using CanvasLoadingDeathTest = CanvasLoading;

// Root reads a file whatever its permissions say, so a test that runs as root reads in a child
// process that has first become the unprivileged user "nobody".
void stopBeingRoot() {
    if (geteuid() != 0) return;
    if (setgid(65534) != 0 || setuid(65534) != 0) std::_Exit(3);
    prctl(PR_SET_DUMPABLE, 1);  // lets the sanitizers read the process's own maps again
}

TEST_F(CanvasLoadingDeathTest, AFileThatMayNotBeReadCannotBeRead) {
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

TEST_F(CanvasLoadingDeathTest, AMissingFileEndsTheGameWithItsPath) {
    const std::string missing = folder.path("assets/red.png");
    EXPECT_EXIT(Canvas canvas(missing.c_str()), ::testing::ExitedWithCode(1),
                "File not found: " + missing);
    // However long the path, the message holds it without overrunning.
    const std::string longPath = folder.path(std::string(3000, 'x') + ".png");
    EXPECT_EXIT(Canvas canvas(longPath.c_str()), ::testing::ExitedWithCode(1),
                "File not found: .*xxxx");
}

}  // namespace
