// The name asked for on "Game Over" when a score enters the table: keys in, name out, as a
// keyboard and as a gamepad (arrows, A) give them.
#include "session/menus/name_entry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/keys.h"

namespace {

// The letter keys are taken as consecutive from scancodeA, so scancodeA + 1 gives B, + 14 gives O
// and + 23 gives X, as the names the cases expect require.
constexpr int32_t keyB = scancodeA + 1;
constexpr int32_t keyO = scancodeA + 14;
constexpr int32_t keyX = scancodeA + 23;

// Each case starts a fresh entry from the offered name and presses its keys in order. The pad case
// runs so: from AAA, Up twice makes the first letter C, Right moves on, Down from A wraps to the
// space, Right again, Up makes B, and Space confirms, giving "C B".
TEST(NameEntryTest, KeysMakeTheName) {
    const struct {
        const char* what;
        const char* offered;
        std::vector<int32_t> keys;
        const char* name;
        NameEntry::Outcome outcome;
    } cases[] = {
        {"confirmed at once", "ANN", {scancodeReturn}, "ANN", NameEntry::Outcome::Confirmed},
        {"typed, then Return",
         "ANN",
         {keyB, keyO, keyB, scancodeReturn},
         "BOB",
         NameEntry::Outcome::Confirmed},
        {"typed past the end: the last character again",
         "ANN",
         {keyB, keyO, keyB, keyX, scancodeReturn},
         "BOX",
         NameEntry::Outcome::Confirmed},
        {"digits",
         "ANN",
         {scancode1, scancode9, scancode0, scancodeReturn},
         "190",
         NameEntry::Outcome::Confirmed},
        {"the pad: Up and Down step, Right moves, A confirms",
         "AAA",
         {scancodeUp, scancodeUp, scancodeRight, scancodeDown, scancodeRight, scancodeUp,
          scancodeSpace},
         "C B",
         NameEntry::Outcome::Confirmed},
        {"Down from A wraps to the space, Up from it back to A",
         "AAA",
         {scancodeDown, scancodeRight, scancodeDown, scancodeUp, scancodeReturn},
         " AA",
         NameEntry::Outcome::Confirmed},
        {"Left and Backspace go back, never before the first",
         "ANN",
         {keyB, keyB, scancodeLeft, keyO, scancodeBackspace, scancodeBackspace, scancodeLeft, keyX,
          scancodeReturn},
         "XON",
         NameEntry::Outcome::Confirmed},
        {"Right stops at the last",
         "ANN",
         {scancodeRight, scancodeRight, scancodeRight, keyB, scancodeReturn},
         "ANB",
         NameEntry::Outcome::Confirmed},
        {"Escape keeps the name offered",
         "ANN",
         {keyB, keyO, scancodeEscape},
         "ANN",
         NameEntry::Outcome::Kept},
        {"other keys change nothing",
         "ANN",
         {scancodePause, scancodeKeypadEnter, 43, 58, 200},
         "ANN",
         NameEntry::Outcome::Editing},
        {"a short name offered is padded",
         "Q",
         {scancodeReturn},
         "Q  ",
         NameEntry::Outcome::Confirmed},
        {"nothing offered: AAA", "", {scancodeReturn}, "AAA", NameEntry::Outcome::Confirmed},
        {"what the list lacks is dropped",
         "a-B9!",
         {scancodeReturn},
         "B9 ",
         NameEntry::Outcome::Confirmed},
    };
    // In the going-back case Backspace only moves the cursor: BBN with the cursor at 2, Left to 1,
    // O makes BON, two Backspaces reach 0, Left stays there and X makes XON.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        NameEntry entry;
        entry.begin(c.offered);
        NameEntry::Outcome outcome = NameEntry::Outcome::Editing;
        for (int32_t key : c.keys) {
            // No case may press a key after the one that ended the entry, so the outcome before
            // each key must still be Editing.
            ASSERT_EQ(outcome, NameEntry::Outcome::Editing) << "a key after the end";
            outcome = entry.keyDown(key);
        }
        EXPECT_EQ(entry.name, c.name);
        EXPECT_EQ(outcome, c.outcome);
        // The entry stays active exactly while the outcome is Editing; Confirmed and Kept both end
        // it.
        EXPECT_EQ(entry.active, c.outcome == NameEntry::Outcome::Editing);
    }
}

// Once ended, a key is answered with Editing yet changes nothing, so the outcome alone does not
// tell an ended entry from a live one.
TEST(NameEntryTest, AnEndedEntryTakesNoKeys) {
    NameEntry entry;
    entry.begin("ANN");
    EXPECT_EQ(entry.keyDown(scancodeReturn), NameEntry::Outcome::Confirmed);
    EXPECT_EQ(entry.keyDown(keyB), NameEntry::Outcome::Editing);
    EXPECT_EQ(entry.name, "ANN");
}

// A login is upper-cased with its non-alphanumeric bytes dropped, then cut to its first three;
// unlike begin, a short or empty result is not padded.
TEST(NameEntryTest, ALoginNameGivesItsFirstLetters) {
    const struct {
        const char* login;
        const char* name;
    } cases[] = {{"zoe", "ZOE"},   {"alexandra", "ALE"},   {"jo", "JO"},
                 {"d.o-e", "DOE"}, {"x 1y", "X1Y"},        {"", ""},
                 {"_-.", ""},      {"\xc3\xa9mile", "MIL"}};
    for (const auto& c : cases) EXPECT_EQ(NameEntry::fromLogin(c.login), c.name) << c.login;
}

}  // namespace
