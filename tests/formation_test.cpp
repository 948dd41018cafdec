// The formation: the cursor walking the forty-six slots of the pyramid, the kind and picture of
// each row, and the message that ends the game on the first missing picture.
#include "game/formation.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "render/canvas.h"
#include "tests/support/image_files.h"

namespace {

struct Slot {
    int32_t row, column;
    AlienKind kind;
    float x, y;
};

// The pyramid, row by row from the top, each row left to right.
std::vector<Slot> pyramid() {
    struct Row {
        AlienKind kind;
        std::vector<int32_t> columns;
    };
    const Row rows[] = {
        {Commander, {3, 6}},
        {Red, {2, 3, 4, 5, 6, 7}},
        {Purple, {1, 2, 3, 4, 5, 6, 7, 8}},
        {Green, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {Green, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {Green, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
    };
    std::vector<Slot> slots;
    for (int32_t row = 0; row < 6; ++row) {
        for (int32_t column : rows[row].columns) {
            slots.push_back({row, column, rows[row].kind, 50.0f * (column + 1), 50.0f * (row + 1)});
        }
    }
    return slots;
}

bool samePicture(const Canvas* a, const Canvas& b) {
    return a != nullptr && a->width == b.width && a->height == b.height &&
           std::memcmp(a->pixels, b.pixels, sizeof(uint32_t) * b.width * b.height) == 0;
}

TEST(FormationTest, StartsOnTheFirstCommanderSlotSwayingRight) {
    Formation formation;
    EXPECT_EQ(formation.kind, Commander);
    EXPECT_EQ(formation.row, 0);
    EXPECT_EQ(formation.column, 3);
    EXPECT_EQ(formation.direction.x, 1.0f);
    EXPECT_EQ(formation.direction.y, 0.0f);
    EXPECT_EQ(formation.requestedDirection.x, 1.0f);
    EXPECT_EQ(formation.requestedDirection.y, 0.0f);
    const Vec2 slot = formation.slotPosition();
    EXPECT_EQ(slot.x, 200.0f);
    EXPECT_EQ(slot.y, 50.0f);
}

TEST(FormationTest, CursorWalksTheFortySixSlotsOfThePyramidInOrder) {
    Formation formation;
    const std::vector<Slot> expected = pyramid();
    ASSERT_EQ(expected.size(), 46u);
    size_t visited = 0;
    int trues = 0;
    while (true) {
        ASSERT_LT(visited, expected.size());
        const Slot& slot = expected[visited];
        SCOPED_TRACE(visited);
        EXPECT_EQ(formation.row, slot.row);
        EXPECT_EQ(formation.column, slot.column);
        EXPECT_EQ(formation.kind, slot.kind);
        EXPECT_EQ(formation.slotPosition().x, slot.x);
        EXPECT_EQ(formation.slotPosition().y, slot.y);
        ++visited;
        if (!formation.nextSlot()) break;
        ++trues;
    }
    EXPECT_EQ(visited, 46u);
    EXPECT_EQ(trues, 45);
    // The cursor stays on the last slot however often it is asked to move on.
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(formation.nextSlot());
        EXPECT_EQ(formation.row, 5);
        EXPECT_EQ(formation.column, 9);
        EXPECT_EQ(formation.kind, Green);
        EXPECT_EQ(formation.slotPosition().x, 500.0f);
        EXPECT_EQ(formation.slotPosition().y, 300.0f);
    }
}

TEST(FormationTest, KindForRow) {
    struct Case {
        int32_t row;
        AlienKind kind;
    };
    const Case cases[] = {{0, Commander}, {1, Red},   {2, Purple},
                          {3, Green},     {5, Green}, {9, Green}};
    Formation formation;
    for (const Case& c : cases) {
        formation.row = c.row;
        formation.kindForRow();
        EXPECT_EQ(formation.kind, c.kind) << c.row;
    }
}

TEST(FormationTest, EachKindGetsItsOwnPicture) {
    Formation formation;
    const Canvas commander("assets/commander.png");
    const Canvas red("assets/red.png");
    const Canvas purple("assets/purple.png");
    const Canvas green("assets/green.png");
    EXPECT_TRUE(samePicture(formation.images[Commander], commander));
    EXPECT_TRUE(samePicture(formation.images[Red], red));
    EXPECT_TRUE(samePicture(formation.images[Purple], purple));
    EXPECT_TRUE(samePicture(formation.images[Green], green));

    struct Case {
        int32_t kind;
        Canvas* image;
    };
    const Case cases[] = {{Commander, formation.images[Commander]},
                          {Red, formation.images[Red]},
                          {Purple, formation.images[Purple]},
                          {Green, formation.images[Green]},
                          {7, formation.images[Green]},
                          {-1, formation.images[Green]}};
    for (const Case& c : cases) {
        formation.kind = static_cast<AlienKind>(c.kind);
        EXPECT_EQ(formation.currentImage(), c.image) << c.kind;
    }
}

// The loader ends the game on the first missing picture, in the order commander, green, purple,
// red. Run in a scratch directory that holds only some of the files. The dying child is forked
// (gtest's "fast" style): re-run from the start, it would make a scratch folder of its own that
// nothing removes.
TEST(FormationDeathTest, ReportsTheFirstMissingPictureInLoadingOrder) {
    GTEST_FLAG_SET(death_test_style, "fast");
    ScratchFolder scratch;
    std::filesystem::create_directory(scratch.path("assets"));
    for (const char* name : {"assets/commander.png", "assets/red.png"}) {
        std::filesystem::copy_file(name, scratch.path(name));
    }
    const std::string folder = scratch.path("");
    EXPECT_EXIT(
        {
            if (chdir(folder.c_str()) != 0) std::exit(97);
            Formation formation;
        },
        testing::ExitedWithCode(1), "File not found: assets/green.png");
}

}  // namespace
