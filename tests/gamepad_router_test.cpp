// Gamepads through the frame loop's own dispatch, with SDL's virtual controllers on the real event
// queue (no display, no hardware): buttons, the D-pad and the stick's dead zone become the game's
// keys; Start and Back follow the screen; pads come and go while playing; keyboard and pads share
// keys without letting go of one another's.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "app/input/event_pump.h"
#include "app/input/gamepad_router.h"
#include "game/game.h"
#include "game/keys.h"
#include "game/player_ship.h"
#include "tests/support/key_events.h"
#include "tests/support/key_recorder.h"
#include "tests/support/play_session.h"

namespace {

constexpr int32_t scancodeP = SDL_SCANCODE_P;

using KeyEvent = KeyRecorder::Event;

// A controller plugged in through SDL's virtual joysticks: SDL gives it a controller mapping in
// which button i is controller button i and axis 0 is the left stick's x.
class VirtualPad {
public:
    SDL_Joystick* joystick = nullptr;
    SDL_JoystickID id = -1;

    VirtualPad() {
        SDL_VirtualJoystickDesc desc;
        SDL_zero(desc);
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.name = "virtual pad";
        const int index = SDL_JoystickAttachVirtualEx(&desc);
        if (index < 0) return;
        joystick = SDL_JoystickOpen(index);
        if (joystick != nullptr) id = SDL_JoystickInstanceID(joystick);
    }
    ~VirtualPad() { unplug(); }

    VirtualPad(const VirtualPad&) = delete;
    VirtualPad& operator=(const VirtualPad&) = delete;

    void button(SDL_GameControllerButton which, bool down) {
        ASSERT_EQ(SDL_JoystickSetVirtualButton(joystick, which, down ? 1 : 0), 0);
    }
    void stick(int16_t x) {
        ASSERT_EQ(SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTX, x), 0);
    }
    // Device indices shift as pads come and go: the pad is found by its instance.
    void unplug() {
        if (joystick == nullptr) return;
        SDL_JoystickClose(joystick);
        joystick = nullptr;
        for (int i = 0; i < SDL_NumJoysticks(); ++i) {
            if (SDL_JoystickGetDeviceInstanceID(i) == id) SDL_JoystickDetachVirtual(i);
        }
    }
};

// One thing a player does: a key, a pad's button, or a pad's stick moved to a value.
struct Act {
    enum Source { Key, Button, Stick } source;
    int pad;    // which pad, for Button and Stick
    int code;   // the scancode or the button
    int value;  // pressed (1) or released (0); the stick's x
};

Act key(SDL_Scancode scancode, bool down) {
    return {Act::Key, 0, scancode, down ? 1 : 0};
}
Act button(int pad, SDL_GameControllerButton which, bool down) {
    return {Act::Button, pad, which, down ? 1 : 0};
}
Act stick(int pad, int16_t x) {
    return {Act::Stick, pad, 0, x};
}

// A step of a table: what is done, the keys the game then receives, and which way the ship then
// moves.
struct Step {
    Act act;
    std::vector<KeyEvent> keys;
    float dx;
};

const KeyEvent leftDown{true, scancodeLeft}, leftUp{false, scancodeLeft};
const KeyEvent rightDown{true, scancodeRight}, rightUp{false, scancodeRight};
const KeyEvent spaceDown{true, scancodeSpace}, spaceUp{false, scancodeSpace};

class GamepadRouterTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(SDL_Init(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError(); }
    void TearDown() override { SDL_Quit(); }

    // Plugs in a pad and lets the router open it.
    VirtualPad& plug(GamepadRouter& router, KeyRecorder& recorder) {
        pads.push_back(std::make_unique<VirtualPad>());
        EXPECT_NE(pads.back()->joystick, nullptr) << SDL_GetError();
        EXPECT_FALSE(pumpEvents(recorder, nullptr, &router));
        return *pads.back();
    }

    void perform(const Act& act) {
        switch (act.source) {
            case Act::Key:
                ASSERT_TRUE(pushKeyEvent(act.value != 0, static_cast<SDL_Scancode>(act.code)));
                break;
            case Act::Button:
                pads[act.pad]->button(static_cast<SDL_GameControllerButton>(act.code),
                                      act.value != 0);
                break;
            case Act::Stick:
                pads[act.pad]->stick(static_cast<int16_t>(act.value));
                break;
        }
    }

    // Runs the steps on a started game, each through one pump of the queue.
    void play(const std::vector<Step>& steps, int padCount) {
        PlaySession session(7);
        session.holdDives();
        KeyRecorder recorder;
        recorder.game = &session.game;
        GamepadRouter router(&session.game);
        for (int i = 0; i < padCount; ++i) plug(router, recorder);
        ASSERT_EQ(router.pads.size(), static_cast<size_t>(padCount));
        recorder.seen.clear();
        for (size_t i = 0; i < steps.size(); ++i) {
            SCOPED_TRACE(testing::Message() << "step " << i);
            perform(steps[i].act);
            EXPECT_FALSE(pumpEvents(recorder, nullptr, &router));
            EXPECT_EQ(recorder.seen, steps[i].keys);
            EXPECT_EQ(session.game.player->dx, steps[i].dx);
            recorder.seen.clear();
        }
        router.closeAll();
        pads.clear();
    }

    std::vector<std::unique_ptr<VirtualPad>> pads;
};

TEST_F(GamepadRouterTest, ButtonsAndTheDpadAreTheGamesKeys) {
    play(
        {
            {button(0, SDL_CONTROLLER_BUTTON_A, true), {spaceDown}, 0.0f},
            {button(0, SDL_CONTROLLER_BUTTON_A, false), {spaceUp}, 0.0f},
            {button(0, SDL_CONTROLLER_BUTTON_DPAD_LEFT, true), {leftDown}, -1.0f},
            {button(0, SDL_CONTROLLER_BUTTON_DPAD_LEFT, false), {leftUp}, 0.0f},
            {button(0, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true), {rightDown}, 1.0f},
            // The last direction pressed wins, as with two keys.
            {button(0, SDL_CONTROLLER_BUTTON_DPAD_LEFT, true), {leftDown}, -1.0f},
            {button(0, SDL_CONTROLLER_BUTTON_DPAD_LEFT, false), {leftUp}, 0.0f},
            {button(0, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, false), {rightUp}, 0.0f},
            // Up and Down, for a name on the score table; the ship does not move.
            {button(0, SDL_CONTROLLER_BUTTON_DPAD_UP, true), {{true, scancodeUp}}, 0.0f},
            {button(0, SDL_CONTROLLER_BUTTON_DPAD_UP, false), {{false, scancodeUp}}, 0.0f},
            {button(0, SDL_CONTROLLER_BUTTON_DPAD_DOWN, true), {{true, scancodeDown}}, 0.0f},
            {button(0, SDL_CONTROLLER_BUTTON_DPAD_DOWN, false), {{false, scancodeDown}}, 0.0f},
            // Buttons the game has no use for.
            {button(0, SDL_CONTROLLER_BUTTON_B, true), {}, 0.0f},
            {button(0, SDL_CONTROLLER_BUTTON_Y, true), {}, 0.0f},
            {button(0, SDL_CONTROLLER_BUTTON_LEFTSHOULDER, true), {}, 0.0f},
            {button(0, SDL_CONTROLLER_BUTTON_START, false), {}, 0.0f},
        },
        1);
}

// The stick moves the ship only beyond the dead zone, and lets go when it comes back inside.
TEST_F(GamepadRouterTest, TheStickHasADeadZone) {
    constexpr int16_t edge = GamepadRouter::stickDeadZone;
    struct Case {
        int16_t x;
        std::vector<KeyEvent> pressed;   // on the way out from the centre
        std::vector<KeyEvent> released;  // on the way back
        float dx;
    };
    const Case cases[] = {
        {-32768, {leftDown}, {leftUp}, -1.0f},
        {-edge - 1, {leftDown}, {leftUp}, -1.0f},
        {-edge, {}, {}, 0.0f},
        {-1, {}, {}, 0.0f},
        {edge, {}, {}, 0.0f},
        {edge + 1, {rightDown}, {rightUp}, 1.0f},
        {32767, {rightDown}, {rightUp}, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        play({{stick(0, c.x), c.pressed, c.dx}, {stick(0, 0), c.released, 0.0f}}, 1);
    }
    // Within a side nothing new is sent; swung across, one side lets go and the other presses.
    play({{stick(0, -20000), {leftDown}, -1.0f},
          {stick(0, -32768), {}, -1.0f},
          {stick(0, 20000), {leftUp, rightDown}, 1.0f},
          {stick(0, edge), {rightUp}, 0.0f}},
         1);
}

// Start is Return wherever Return does something (the title, a lost ship, "Game Over") and P, the
// pause key, while the ship is alive in play or the game is paused (a pause that came while the
// ship was lost must be left with Start too); Back quits on the title screen only.
TEST_F(GamepadRouterTest, StartAndBackFollowTheScreen) {
    const KeyEvent returnDown{true, scancodeReturn}, pDown{true, scancodeP};
    const auto nothing = [](Game&) {};
    const auto loseShip = [](Game& g) { g.player->explode(); };
    struct Case {
        const char* screen;
        bool startPlay;
        void (*prepare)(Game&);
        bool paused;
        KeyEvent startKey;
        bool backQuits;
        bool (*after)(const Game&);  // what Start did
    };
    const Case cases[] = {
        {"title", false, nothing, false, returnDown, true, [](const Game& g) { return g.started; }},
        {"ship alive in play", true, nothing, false, pDown, false,
         [](const Game& g) { return !g.player->isDead() && g.player->lives() == 3; }},
        {"ship lost", true, loseShip, false, returnDown, false,
         [](const Game& g) { return !g.player->isDead() && g.player->lives() == 2; }},
        {"paused with the ship lost", true, loseShip, true, pDown, false,
         [](const Game& g) { return g.player->isDead(); }},
        {"game over", true,
         [](Game& g) {
             g.player->explode();
             g.player->livesLeft = 0;
         },
         false, returnDown, false, [](const Game& g) { return g.player->lives() == 3; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screen);
        PlaySession session(11, c.startPlay);
        c.prepare(session.game);
        KeyRecorder recorder;
        recorder.game = &session.game;
        GamepadRouter router(&session.game);
        bool paused = c.paused;
        router.paused = &paused;
        VirtualPad& pad = plug(router, recorder);

        // A virtual pad reports its state at each pump: one pump a change.
        pad.button(SDL_CONTROLLER_BUTTON_BACK, true);
        EXPECT_EQ(pumpEvents(recorder, nullptr, &router), c.backQuits);
        pad.button(SDL_CONTROLLER_BUTTON_BACK, false);
        EXPECT_FALSE(pumpEvents(recorder, nullptr, &router));
        EXPECT_TRUE(recorder.seen.empty());

        // The key is pressed and released at once, as Start goes down.
        pad.button(SDL_CONTROLLER_BUTTON_START, true);
        EXPECT_FALSE(pumpEvents(recorder, nullptr, &router));
        const std::vector<KeyEvent> expected = {c.startKey, {false, c.startKey.scancode}};
        EXPECT_EQ(recorder.seen, expected);
        EXPECT_TRUE(c.after(session.game));
        recorder.seen.clear();
        pad.button(SDL_CONTROLLER_BUTTON_START, false);
        EXPECT_FALSE(pumpEvents(recorder, nullptr, &router));
        EXPECT_TRUE(recorder.seen.empty());
        router.closeAll();
        pads.clear();
    }
}

// Pads plugged in while playing work at once; a pad pulled out lets go of what it held, so the
// ship does not run on, and is closed.
TEST_F(GamepadRouterTest, PadsComeAndGoWhilePlaying) {
    PlaySession session(13);
    session.holdDives();
    KeyRecorder recorder;
    recorder.game = &session.game;
    GamepadRouter router(&session.game);
    EXPECT_FALSE(pumpEvents(recorder, nullptr, &router));
    EXPECT_TRUE(router.pads.empty());

    VirtualPad& first = plug(router, recorder);
    VirtualPad& second = plug(router, recorder);
    ASSERT_EQ(router.pads.size(), 2u);
    EXPECT_TRUE(recorder.seen.empty());

    second.button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
    EXPECT_FALSE(pumpEvents(recorder, nullptr, &router));
    EXPECT_EQ(recorder.seen, std::vector<KeyEvent>{leftDown});
    recorder.seen.clear();
    second.unplug();
    EXPECT_FALSE(pumpEvents(recorder, nullptr, &router));
    EXPECT_EQ(recorder.seen, std::vector<KeyEvent>{leftUp});
    EXPECT_EQ(session.game.player->dx, 0.0f);
    ASSERT_EQ(router.pads.size(), 1u);
    EXPECT_EQ(router.pads[0].id, first.id);
    EXPECT_EQ(SDL_GameControllerFromInstanceID(second.id), nullptr);  // closed
    recorder.seen.clear();

    // A pad that vanishes without SDL letting go of its inputs first: the router lets go, once a
    // key, Right for the D-pad and the stick together.
    first.button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true);
    EXPECT_FALSE(pumpEvents(recorder, nullptr, &router));
    first.stick(30000);
    EXPECT_FALSE(pumpEvents(recorder, nullptr, &router));
    first.button(SDL_CONTROLLER_BUTTON_A, true);
    EXPECT_FALSE(pumpEvents(recorder, nullptr, &router));
    EXPECT_EQ(recorder.seen, (std::vector<KeyEvent>{rightDown, rightDown, spaceDown}));
    recorder.seen.clear();
    SDL_Event removed{};
    removed.type = SDL_CONTROLLERDEVICEREMOVED;
    removed.cdevice.which = first.id;
    ASSERT_EQ(SDL_PushEvent(&removed), 1);
    EXPECT_FALSE(pumpEvents(recorder, nullptr, &router));
    EXPECT_EQ(recorder.seen, (std::vector<KeyEvent>{rightUp, spaceUp}));
    EXPECT_EQ(session.game.player->dx, 0.0f);
    EXPECT_TRUE(router.pads.empty());
    EXPECT_EQ(SDL_GameControllerFromInstanceID(first.id), nullptr);
    recorder.seen.clear();

    // Its late news (SDL letting go, then its removal) and a pad plugged in again change nothing
    // else.
    first.unplug();
    EXPECT_FALSE(pumpEvents(recorder, nullptr, &router));
    EXPECT_TRUE(recorder.seen.empty());
    VirtualPad& again = plug(router, recorder);
    again.button(SDL_CONTROLLER_BUTTON_A, true);
    EXPECT_FALSE(pumpEvents(recorder, nullptr, &router));
    again.button(SDL_CONTROLLER_BUTTON_A, false);
    EXPECT_FALSE(pumpEvents(recorder, nullptr, &router));
    EXPECT_EQ(recorder.seen, (std::vector<KeyEvent>{spaceDown, spaceUp}));
    router.closeAll();
}

// A key reaches the game as released only when neither the keyboard nor any pad still holds it.
TEST_F(GamepadRouterTest, KeyboardAndPadsShareKeys) {
    const auto left = SDL_SCANCODE_LEFT;
    const auto space = SDL_SCANCODE_SPACE;
    struct Case {
        const char* what;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {"keyboard held, pad let go",
         {{key(left, true), {leftDown}, -1.0f},
          {button(0, SDL_CONTROLLER_BUTTON_DPAD_LEFT, true), {leftDown}, -1.0f},
          {button(0, SDL_CONTROLLER_BUTTON_DPAD_LEFT, false), {}, -1.0f},
          {key(left, false), {leftUp}, 0.0f}}},
        {"pad held, keyboard let go",
         {{stick(0, -30000), {leftDown}, -1.0f},
          {key(left, true), {leftDown}, -1.0f},
          {key(left, false), {}, -1.0f},
          {stick(0, 0), {leftUp}, 0.0f}}},
        {"D-pad and stick of one pad",
         {{button(0, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true), {rightDown}, 1.0f},
          {stick(0, 30000), {rightDown}, 1.0f},
          {button(0, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, false), {}, 1.0f},
          {stick(0, 0), {rightUp}, 0.0f}}},
        {"two pads",
         {{button(0, SDL_CONTROLLER_BUTTON_DPAD_LEFT, true), {leftDown}, -1.0f},
          {button(1, SDL_CONTROLLER_BUTTON_DPAD_LEFT, true), {leftDown}, -1.0f},
          {button(0, SDL_CONTROLLER_BUTTON_DPAD_LEFT, false), {}, -1.0f},
          {button(1, SDL_CONTROLLER_BUTTON_DPAD_LEFT, false), {leftUp}, 0.0f}}},
        {"fire held on the keyboard",
         {{key(space, true), {spaceDown}, 0.0f},
          {button(1, SDL_CONTROLLER_BUTTON_A, true), {spaceDown}, 0.0f},
          {button(1, SDL_CONTROLLER_BUTTON_A, false), {}, 0.0f},
          {key(space, false), {spaceUp}, 0.0f}}},
        {"other keys pass as they are",
         {{button(0, SDL_CONTROLLER_BUTTON_DPAD_LEFT, true), {leftDown}, -1.0f},
          {key(SDL_SCANCODE_RIGHT, true), {rightDown}, 1.0f},
          {key(SDL_SCANCODE_RIGHT, false), {rightUp}, 0.0f},
          {key(SDL_SCANCODE_M, false), {{false, scancodeM}}, 0.0f},
          {button(0, SDL_CONTROLLER_BUTTON_DPAD_LEFT, false), {leftUp}, 0.0f}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        play(c.steps, 2);
    }
}

}  // namespace
