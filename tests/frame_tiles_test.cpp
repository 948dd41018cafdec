// Finding the tiles of a frame that changed, each way the processor has: every single changed
// pixel is found, in the tile that holds it and no other, changes to the high bytes of several
// pixels are found too, runs of changed tiles are joined along each row of tiles, and the last
// column and row of tiles are cut at the frame's edges.
#include "app/display/frame_tiles.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// A frame of distinct, non-black words in a buffer wider than the frame (pitch > width), so that
// what lies past each row's end is shown to count for nothing.
struct Frame {
    int32_t width, height, pitch;
    std::vector<uint32_t> words;
    Frame(int32_t width, int32_t height)
        : width(width), height(height), pitch(width + 5), words(pitch * height, 0xDEADBEEF) {
        for (int32_t y = 0; y < height; ++y) {
            for (int32_t x = 0; x < width; ++x) words[y * pitch + x] = 0xFF000000u | y << 12 | x;
        }
    }
    uint32_t& at(int32_t x, int32_t y) { return words[y * pitch + x]; }
};

// The ways this processor can take: the two-pixel way always, the eight-pixel way where it is the
// fastest.
class FrameTilesWays : public ::testing::TestWithParam<FrameTiles::Way> {
protected:
    void SetUp() override {
        if (GetParam() == FrameTiles::Way::EightPixels &&
            FrameTiles::fastestWay() != FrameTiles::Way::EightPixels) {
            GTEST_SKIP() << "no 256-bit vector instructions here";
        }
        tiles.way = GetParam();
    }
    FrameTiles tiles;
};

std::vector<uint64_t> prints(const FrameTiles& tiles, const Frame& frame) {
    std::vector<uint64_t> out(tiles.count());
    tiles.fingerprint(frame.words.data(), frame.pitch, out.data());
    return out;
}

TEST_P(FrameTilesWays, EachChangedPixelMarksItsOwnTileOnly) {
    // 800x600 (whole tiles across, a half row of tiles at the bottom), a frame cut in both, and
    // one wider than the tiles the eight-pixel way carries at once.
    for (const auto& size : {std::pair<int32_t, int32_t>{800, 600}, {37, 21}, {1100, 20}}) {
        Frame frame(size.first, size.second);
        tiles.fit(frame.width, frame.height);
        const std::vector<uint64_t> before = prints(tiles, frame);
        const int32_t corners[][2] = {{0, 0},
                                      {frame.width - 1, 0},
                                      {0, frame.height - 1},
                                      {frame.width - 1, frame.height - 1},
                                      {frame.width / 2, 17}};
        for (const auto& corner : corners) {
            for (const uint32_t flip : {1u, 0x80000000u, 0xFFFFFFFFu}) {
                SCOPED_TRACE(::testing::Message()
                             << frame.width << "x" << frame.height << " pixel " << corner[0] << ","
                             << corner[1] << " ^ " << flip);
                frame.at(corner[0], corner[1]) ^= flip;
                const std::vector<uint64_t> now = prints(tiles, frame);
                const int32_t tile = corner[1] / FrameTiles::tileSize * tiles.columns +
                                     corner[0] / FrameTiles::tileSize;
                for (int32_t i = 0; i < tiles.count(); ++i) {
                    EXPECT_EQ(now[i] != before[i], i == tile) << "tile " << i;
                }
                frame.at(corner[0], corner[1]) ^= flip;
            }
        }
        // Words past the rows' ends are no part of the frame.
        frame.words[frame.width] = 1;
        EXPECT_EQ(prints(tiles, frame), before);
    }
}

TEST_P(FrameTilesWays, PixelsSwappedOrMovedAlongARowAreFound) {
    // A star of two pixels moving one place, and two pixels trading places: the same words, in
    // other places.
    Frame frame(64, 16);
    tiles.fit(64, 16);
    for (int32_t x = 0; x < 64; ++x) frame.at(x, 3) = 0xFF203040;
    frame.at(5, 3) = frame.at(6, 3) = 0xFFFFFFFF;
    const std::vector<uint64_t> before = prints(tiles, frame);
    frame.at(5, 3) = 0xFF203040;
    frame.at(7, 3) = 0xFFFFFFFF;
    EXPECT_NE(prints(tiles, frame)[0], before[0]);
    Frame swapped(64, 16);
    std::swap(swapped.at(2, 9), swapped.at(3, 9));
    EXPECT_NE(prints(tiles, swapped)[0], prints(tiles, Frame(64, 16))[0]);
}

TEST_P(FrameTilesWays, ChangesToTheHighBytesOfTwoPixelsAreFound) {
    // Two pixels of one tile whose red bytes change, every pair of new values: a multiplication
    // alone never carries a change to the high bits down, so these would be told apart by their
    // high bits only and meet the first fingerprint again by chance. Each pair shares a lane of the
    // eight-pixel way (one column, or columns eight apart) and lies in the high halves of the
    // two-pixel way's words.
    const int32_t places[][4] = {{1, 2, 1, 9}, {9, 0, 9, 15}, {3, 4, 11, 4}};
    for (const auto& place : places) {
        SCOPED_TRACE(::testing::Message()
                     << place[0] << "," << place[1] << " and " << place[2] << "," << place[3]);
        Frame frame(16, 16);
        tiles.fit(16, 16);
        const uint64_t before = prints(tiles, frame)[0];
        int32_t unseen = 0;
        for (uint32_t first = 1; first < 256; ++first) {
            for (uint32_t second = 1; second < 256; ++second) {
                frame.at(place[0], place[1]) ^= first << 16;
                frame.at(place[2], place[3]) ^= second << 16;
                unseen += prints(tiles, frame)[0] == before;
                frame.at(place[0], place[1]) ^= first << 16;
                frame.at(place[2], place[3]) ^= second << 16;
            }
        }
        EXPECT_EQ(unseen, 0);
    }
}

TEST(FrameTiles, ChangedTilesJoinIntoRunsCutAtTheEdges) {
    FrameTiles tiles;
    tiles.fit(40, 40);  // 3 x 3 tiles, the last column and row 8 pixels
    ASSERT_EQ(tiles.count(), 9);
    std::vector<uint64_t> before(9, 0);
    std::vector<uint64_t> now(9, 0);
    now[0] = now[1] = 1;  // a run of two in the first row of tiles
    now[5] = 1;           // the last tile of the second row
    now[6] = now[8] = 1;  // two runs of one in the last row
    std::vector<FrameTiles::Span> spans;
    EXPECT_EQ(tiles.changedSpans(before.data(), now.data(), false, &spans),
              32 * 16 + 8 * 16 + 16 * 8 + 8 * 8);
    const FrameTiles::Span expected[] = {
        {0, 0, 32, 16}, {32, 16, 8, 16}, {0, 32, 16, 8}, {32, 32, 8, 8}};
    ASSERT_EQ(spans.size(), 4u);
    for (size_t i = 0; i < spans.size(); ++i) {
        EXPECT_EQ(spans[i].x, expected[i].x) << i;
        EXPECT_EQ(spans[i].y, expected[i].y) << i;
        EXPECT_EQ(spans[i].width, expected[i].width) << i;
        EXPECT_EQ(spans[i].height, expected[i].height) << i;
    }
    // Nothing changed: no span; everything asked for: the whole frame, changed or not.
    EXPECT_EQ(tiles.changedSpans(before.data(), before.data(), false, &spans), 0);
    EXPECT_TRUE(spans.empty());
    EXPECT_EQ(tiles.changedSpans(before.data(), before.data(), true, &spans), 40 * 40);
    ASSERT_EQ(spans.size(), 1u);
    EXPECT_EQ(spans[0].width, 40);
    EXPECT_EQ(spans[0].height, 40);
}

INSTANTIATE_TEST_SUITE_P(, FrameTilesWays,
                         ::testing::Values(FrameTiles::Way::TwoPixels,
                                           FrameTiles::Way::EightPixels),
                         [](const ::testing::TestParamInfo<FrameTiles::Way>& info) {
                             return info.param == FrameTiles::Way::TwoPixels ? "TwoPixels"
                                                                             : "EightPixels";
                         });

}  // namespace
