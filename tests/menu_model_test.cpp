// The menus' screens as the player walks them: each table row a screen reached by a few keys, a
// key, and the screen, line and command that key leads to.
#include <gtest/gtest.h>

#include <vector>

#include "session/menus/menu_model.h"

namespace {

// One row of the table: the menu is opened on root, the keys in before are pressed with their
// results ignored, then key is pressed and its result is checked against the remaining fields.
struct Walk {
    const char* name;
    MenuScreen root;
    std::vector<MenuKey> before;  // keys that lead to the screen the row presses on
    MenuKey key;
    MenuScreen screen;  // after the key
    size_t line;
    MenuCommand command;
    MenuItem item;  // for the commands that name one
    // -1 for Left on a value and 1 for Right. Choose on a line that toggles also gives 1, as the
    // classic and mute rows show.
    int direction;
};

using K = MenuKey;
using S = MenuScreen;
using C = MenuCommand;
using I = MenuItem;

TEST(MenuModelTest, KeysLeadFromScreenToScreen) {
    const Walk walks[] = {
        {"title starts at once", S::Title, {}, K::Choose, S::Title, 0, C::StartGame, I::Start, 0},
        {"down to options", S::Title, {}, K::Down, S::Title, 1, C::None, I::Start, 0},
        {"up wraps to quit", S::Title, {}, K::Up, S::Title, 5, C::None, I::Start, 0},
        {"down wraps to start", S::Title, {K::Up}, K::Down, S::Title, 0, C::None, I::Start, 0},
        {"options opens", S::Title, {K::Down}, K::Choose, S::Options, 0, C::None, I::Start, 0},
        {"high scores opens",
         S::Title,
         {K::Down, K::Down},
         K::Choose,
         S::Scores,
         0,
         C::None,
         I::Start,
         0},
        {"quit", S::Title, {K::Up}, K::Choose, S::Title, 5, C::Quit, I::Quit, 0},
        {"daily challenge",
         S::Title,
         {K::Down, K::Down, K::Down},
         K::Choose,
         S::Title,
         3,
         C::StartDaily,
         I::DailyChallenge,
         0},
        {"world scores", S::Title, {K::Up, K::Up}, K::Choose, S::WorldScores, 0, C::None,
         I::Start, 0},
        {"back stays on the title",
         S::Title,
         {K::Down},
         K::Back,
         S::Title,
         1,
         C::None,
         I::Start,
         0},
        {"left means nothing on the title",
         S::Title,
         {},
         K::Left,
         S::Title,
         0,
         C::None,
         I::Start,
         0},
        {"scores back to title",
         S::Title,
         {K::Down, K::Down, K::Choose},
         K::Back,
         S::Title,
         2,
         C::None,
         I::Start,
         0},
        {"scores' line back",
         S::Title,
         {K::Down, K::Down, K::Choose},
         K::Choose,
         S::Title,
         2,
         C::None,
         I::Start,
         0},
        {"resume", S::Pause, {}, K::Choose, S::Pause, 0, C::Resume, I::Resume, 0},
        {"quit to title",
         S::Pause,
         {K::Up},
         K::Choose,
         S::Pause,
         2,
         C::QuitToTitle,
         I::QuitToTitle,
         0},
        {"options from pause", S::Pause, {K::Down}, K::Choose, S::Options, 0, C::None, I::Start, 0},
        {"options back to pause",
         S::Pause,
         {K::Down, K::Choose},
         K::Back,
         S::Pause,
         1,
         C::None,
         I::Start,
         0},
        {"difficulty down",
         S::Title,
         {K::Down, K::Choose},
         K::Left,
         S::Options,
         0,
         C::Change,
         I::Difficulty,
         -1},
        {"classic toggles on choose",
         S::Title,
         {K::Down, K::Choose, K::Down},
         K::Choose,
         S::Options,
         1,
         C::Change,
         I::Classic,
         1},
        {"volume up",
         S::Title,
         {K::Down, K::Choose, K::Down, K::Down},
         K::Right,
         S::Options,
         2,
         C::Change,
         I::Volume,
         1},
        {"music volume down",
         S::Title,
         {K::Down, K::Choose, K::Down, K::Down, K::Down},
         K::Left,
         S::Options,
         3,
         C::Change,
         I::MusicVolume,
         -1},
        {"mute toggles on choose",
         S::Title,
         {K::Down, K::Choose, K::Down, K::Down, K::Down, K::Down},
         K::Choose,
         S::Options,
         4,
         C::Change,
         I::Mute,
         1},
        {"fire while held",
         S::Title,
         {K::Down, K::Choose, K::Up, K::Up, K::Up, K::Up},
         K::Right,
         S::Options,
         8,
         C::Change,
         I::FireWhileHeld,
         1},
        {"send scores",
         S::Title,
         {K::Down, K::Choose, K::Up, K::Up, K::Up},
         K::Left,
         S::Options,
         9,
         C::Change,
         I::SendScores,
         -1},
        {"options' back line",
         S::Title,
         {K::Down, K::Choose, K::Up},
         K::Choose,
         S::Title,
         1,
         C::None,
         I::Start,
         0},
        {"controls open",
         S::Title,
         {K::Down, K::Choose, K::Up, K::Up},
         K::Choose,
         S::Controls,
         0,
         C::None,
         I::Start,
         0},
        {"a key line waits",
         S::Title,
         {K::Down, K::Choose, K::Up, K::Up, K::Choose, K::Down},
         K::Choose,
         S::Controls,
         1,
         C::AwaitBinding,
         I::KeyRight,
         0},
        {"left steps no binding",
         S::Title,
         {K::Down, K::Choose, K::Up, K::Up, K::Choose},
         K::Left,
         S::Controls,
         0,
         C::None,
         I::Start,
         0},
        {"reset",
         S::Title,
         {K::Down, K::Choose, K::Up, K::Up, K::Choose, K::Up, K::Up},
         K::Choose,
         S::Controls,
         10,
         C::ResetControls,
         I::ResetControls,
         0},
        {"controls back to options",
         S::Title,
         {K::Down, K::Choose, K::Up, K::Up, K::Choose},
         K::Back,
         S::Options,
         10,
         C::None,
         I::Start,
         0},
    };
    for (const Walk& walk : walks) {
        SCOPED_TRACE(walk.name);
        // A fresh model for every row, so no row's keys carry into the next.
        MenuModel menu;
        menu.open(walk.root);
        for (MenuKey key : walk.before) menu.press(key);
        // Only this press's choice is checked. Screen and chosen line are read after it.
        const MenuChoice choice = menu.press(walk.key);
        EXPECT_EQ(menu.screen(), walk.screen);
        EXPECT_EQ(menu.chosen(), walk.line);
        EXPECT_EQ(choice.command, walk.command);
        // Only a command names an item and a direction, so these fields are compared just when a
        // command is issued.
        if (walk.command != C::None) {
            EXPECT_EQ(choice.item, walk.item);
            EXPECT_EQ(choice.direction, walk.direction);
        }
    }
}

// While a key line waits, no key moves the menu; once the wait is over they do again.
TEST(MenuModelTest, AWaitingBindingHoldsTheMenu) {
    MenuModel menu;
    menu.open(MenuScreen::Pause);
    menu.press(MenuKey::Down);
    menu.press(MenuKey::Choose);  // options
    menu.press(MenuKey::Up);
    menu.press(MenuKey::Up);
    menu.press(MenuKey::Choose);  // controls
    // Stops the test here, since every later check presumes the wait began.
    ASSERT_EQ(menu.press(MenuKey::Choose).command, MenuCommand::AwaitBinding);
    for (MenuKey key : {MenuKey::Down, MenuKey::Back, MenuKey::Choose}) {
        EXPECT_EQ(menu.press(key).command, MenuCommand::None);
        EXPECT_EQ(menu.screen(), MenuScreen::Controls);
        EXPECT_EQ(menu.chosen(), 0u);
    }
    // Ending the wait is what lets keys act again, so the Back that follows returns to options.
    menu.finishBinding();
    menu.press(MenuKey::Back);
    EXPECT_EQ(menu.screen(), MenuScreen::Options);
    // A closed menu reports itself not open and answers any press, even Choose, with no command.
    menu.close();
    EXPECT_FALSE(menu.isOpen());
    EXPECT_EQ(menu.press(MenuKey::Choose).command, MenuCommand::None);
}

}  // namespace
