// Gamepads through the desktop's own path, with SDL's virtual controllers on the real event queue
// (no display, no hardware): the router reports buttons and the stick's directions past its dead
// zone, the session gives them their meaning: the game's keys in play, Start and Back following
// the screen; pads come and go while playing; keyboard and pads share keys without letting go of
// one another's.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "app/input/event_pump.h"
#include "app/input/gamepad_router.h"
#include "game/alien.h"
#include "game/game.h"
#include "game/keys.h"
#include "game/player_ship.h"
#include "session/contract/pad_button.h"
#include "session/session.h"
#include "tests/support/key_events.h"
#include "tests/support/key_recorder.h"
#include "tests/support/session_probe.h"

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
    void stickY(int16_t y) {
        ASSERT_EQ(SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTY, y), 0);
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
    enum Source { Key, Button, Stick, StickY } source;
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
Act stickY(int pad, int16_t y) {
    return {Act::StickY, pad, 0, y};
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

// A session in play, recorded, with the aliens' dives held off: the keys its game gets are the
// recording's.
struct PlayingSession {
    Session session{testSetup(true)};
    SessionProbe in{session};
    int64_t counter = 0;
    size_t keysSeen = 0;

    explicit PlayingSession(bool startPlay = true) {
        session.step(counter++);
        if (!startPlay) return;
        session.input(InputEvent::keyDown(scancodeReturn));
        session.input(InputEvent::keyUp(scancodeReturn));
        for (int i = 0; i < 30; ++i) session.step(counter++);
        for (Alien* a = game().firstAlien; a != nullptr; a = a->next) a->diveTimer = 1e9f;
        newKeys();
    }
    Game& game() { return in.program.game; }
    // The keys the game got since the last call.
    std::vector<KeyEvent> newKeys() {
        std::vector<KeyEvent> keys;
        const std::vector<ReplayKeyEvent>& events = in.recording.events;
        for (; keysSeen < events.size(); ++keysSeen) {
            keys.push_back({events[keysSeen].pressed, events[keysSeen].scancode});
        }
        return keys;
    }
};

class GamepadRouterTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(SDL_Init(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError(); }
    void TearDown() override { SDL_Quit(); }

    // Plugs in a pad and lets the router open it.
    template <typename Target>
    VirtualPad& plug(GamepadRouter& router, Target& target) {
        pads.push_back(std::make_unique<VirtualPad>());
        EXPECT_NE(pads.back()->joystick, nullptr) << SDL_GetError();
        EXPECT_FALSE(pumpEvents(target, &router));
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
            case Act::StickY:
                pads[act.pad]->stickY(static_cast<int16_t>(act.value));
                break;
        }
    }

    // Runs the steps on a started game, each through one pump of the queue into the session.
    void play(const std::vector<Step>& steps, int padCount,
              const InputBindings* buttons = nullptr) {
        PlayingSession s;
        if (buttons != nullptr) s.in.options.pad = *buttons;
        GamepadRouter router;
        for (int i = 0; i < padCount; ++i) plug(router, s.session);
        ASSERT_EQ(router.pads.size(), static_cast<size_t>(padCount));
        s.newKeys();
        for (size_t i = 0; i < steps.size(); ++i) {
            SCOPED_TRACE(testing::Message() << "step " << i);
            perform(steps[i].act);
            EXPECT_FALSE(pumpEvents(s.session, &router));
            EXPECT_EQ(s.newKeys(), steps[i].keys);
            EXPECT_EQ(s.game().player->dx, steps[i].dx);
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
            // The menus' buttons, and buttons the game has no use for: nothing in play.
            {button(0, SDL_CONTROLLER_BUTTON_DPAD_UP, true), {}, 0.0f},
            {button(0, SDL_CONTROLLER_BUTTON_DPAD_UP, false), {}, 0.0f},
            {button(0, SDL_CONTROLLER_BUTTON_DPAD_DOWN, true), {}, 0.0f},
            {button(0, SDL_CONTROLLER_BUTTON_B, true), {}, 0.0f},
            {button(0, SDL_CONTROLLER_BUTTON_Y, true), {}, 0.0f},
            {button(0, SDL_CONTROLLER_BUTTON_LEFTSHOULDER, true), {}, 0.0f},
            {button(0, SDL_CONTROLLER_BUTTON_START, false), {}, 0.0f},
        },
        1);
}

// The stick pushed up or down past the dead zone is reported as a direction of its own until it
// comes back inside; swung across, one lets go and the other presses. In play it moves nothing.
TEST_F(GamepadRouterTest, TheStickUpAndDownAreDirectionsOfTheirOwn) {
    constexpr int16_t edge = GamepadRouter::stickDeadZone;
    const KeyEvent upPressed{true, padStickUp}, upLet{false, padStickUp};
    const KeyEvent downPressed{true, padStickDown}, downLet{false, padStickDown};
    const struct {
        int16_t y;
        std::vector<KeyEvent> buttons;
    } steps[] = {
        {static_cast<int16_t>(-edge), {}},
        {static_cast<int16_t>(-edge - 1), {upPressed}},
        {-30000, {}},
        {0, {upLet}},
        {30000, {downPressed}},
        {-30000, {downLet, upPressed}},
        {edge, {upLet}},
    };
    KeyRecorder recorder;
    GamepadRouter router;
    VirtualPad& pad = plug(router, recorder);
    for (const auto& step : steps) {
        SCOPED_TRACE(step.y);
        recorder.buttons.clear();
        pad.stickY(step.y);
        EXPECT_FALSE(pumpEvents(recorder, &router));
        EXPECT_EQ(recorder.buttons, step.buttons);
    }
    router.closeAll();
    pads.clear();
    play({{stickY(0, -30000), {}, 0.0f}, {stickY(0, 30000), {}, 0.0f}}, 1);
}

// With other buttons bound, those are the game's keys and the defaults are not: fire on B (which
// then no longer goes back), left on the left shoulder.
TEST_F(GamepadRouterTest, BoundButtonsAreTheirActionsKeys) {
    InputBindings bindings = InputBindings::padDefaults();
    bindings.bind(InputAction::Fire, SDL_CONTROLLER_BUTTON_B);
    bindings.bind(InputAction::Left, SDL_CONTROLLER_BUTTON_LEFTSHOULDER);
    play(
        {
            {button(0, SDL_CONTROLLER_BUTTON_B, true), {spaceDown}, 0.0f},
            {button(0, SDL_CONTROLLER_BUTTON_B, false), {spaceUp}, 0.0f},
            {button(0, SDL_CONTROLLER_BUTTON_A, true), {}, 0.0f},
            {button(0, SDL_CONTROLLER_BUTTON_A, false), {}, 0.0f},
            {button(0, SDL_CONTROLLER_BUTTON_LEFTSHOULDER, true), {leftDown}, -1.0f},
            {button(0, SDL_CONTROLLER_BUTTON_LEFTSHOULDER, false), {leftUp}, 0.0f},
            {button(0, SDL_CONTROLLER_BUTTON_DPAD_LEFT, true), {}, 0.0f},
        },
        1, &bindings);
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

// Start is start wherever start does something (the title, a lost ship, "Game Over") and the
// pause while the ship is alive in play or the game is paused (a pause that came while the ship
// was lost must be left with Start too); Back quits on the title screen only.
TEST_F(GamepadRouterTest, StartAndBackFollowTheScreen) {
    const auto nothing = [](PlayingSession&) {};
    const auto loseShip = [](PlayingSession& s) { s.game().player->explode(); };
    struct Case {
        const char* screen;
        bool startPlay;
        void (*prepare)(PlayingSession&);
        bool pausedAfter;
        bool backQuits;
        bool (*after)(const Game&);  // what Start did
    };
    const Case cases[] = {
        {"title", false, nothing, false, true, [](const Game& g) { return g.started; }},
        {"ship alive in play", true, nothing, true, false,
         [](const Game& g) { return !g.player->isDead() && g.player->lives() == 3; }},
        {"ship lost", true, loseShip, false, false,
         [](const Game& g) { return !g.player->isDead() && g.player->lives() == 2; }},
        {"paused with the ship lost", true,
         [](PlayingSession& s) {
             s.game().player->explode();
             s.session.input(InputEvent::keyDown(scancodeP));
             s.session.input(InputEvent::keyUp(scancodeP));
             ASSERT_TRUE(s.in.pause.paused);
         },
         false, false, [](const Game& g) { return g.player->isDead(); }},
        {"game over", true,
         [](PlayingSession& s) {
             // A table of better games: this one is not asked for a name.
             for (int i = 0; i < 10; ++i) s.in.scores.table.add({900, "normal", "", 1, "X"});
             s.game().player->explode();
             s.game().player->livesLeft = 0;
             for (int i = 0; i < 5; ++i) s.session.step(s.counter++);
         },
         false, false, [](const Game& g) { return g.player->lives() == 3; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screen);
        PlayingSession s(c.startPlay);
        c.prepare(s);
        GamepadRouter router;
        VirtualPad& pad = plug(router, s.session);

        // A virtual pad reports its state at each pump: one pump a change.
        pad.button(SDL_CONTROLLER_BUTTON_BACK, true);
        EXPECT_FALSE(pumpEvents(s.session, &router));
        pad.button(SDL_CONTROLLER_BUTTON_BACK, false);
        EXPECT_FALSE(pumpEvents(s.session, &router));
        EXPECT_EQ(s.session.step(s.counter++).quit, c.backQuits);

        pad.button(SDL_CONTROLLER_BUTTON_START, true);
        EXPECT_FALSE(pumpEvents(s.session, &router));
        pad.button(SDL_CONTROLLER_BUTTON_START, false);
        EXPECT_FALSE(pumpEvents(s.session, &router));
        EXPECT_EQ(s.in.pause.paused, c.pausedAfter);
        EXPECT_TRUE(c.after(s.game()));
        router.closeAll();
        pads.clear();
    }
}

// Pads plugged in while playing work at once; a pad pulled out lets go of what it held, so the
// ship does not run on, and is closed.
TEST_F(GamepadRouterTest, PadsComeAndGoWhilePlaying) {
    PlayingSession s;
    GamepadRouter router;
    EXPECT_FALSE(pumpEvents(s.session, &router));
    EXPECT_TRUE(router.pads.empty());

    VirtualPad& first = plug(router, s.session);
    VirtualPad& second = plug(router, s.session);
    ASSERT_EQ(router.pads.size(), 2u);
    EXPECT_TRUE(s.newKeys().empty());

    second.button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
    EXPECT_FALSE(pumpEvents(s.session, &router));
    EXPECT_EQ(s.newKeys(), std::vector<KeyEvent>{leftDown});
    second.unplug();
    EXPECT_FALSE(pumpEvents(s.session, &router));
    EXPECT_EQ(s.newKeys(), std::vector<KeyEvent>{leftUp});
    EXPECT_EQ(s.game().player->dx, 0.0f);
    ASSERT_EQ(router.pads.size(), 1u);
    EXPECT_EQ(router.pads[0].id, first.id);
    EXPECT_EQ(SDL_GameControllerFromInstanceID(second.id), nullptr);  // closed

    // A pad that vanishes without SDL letting go of its inputs first: the router lets go of each
    // button, and the game gets each key once, Right for the D-pad and the stick together.
    first.button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true);
    EXPECT_FALSE(pumpEvents(s.session, &router));
    first.stick(30000);
    EXPECT_FALSE(pumpEvents(s.session, &router));
    first.button(SDL_CONTROLLER_BUTTON_A, true);
    EXPECT_FALSE(pumpEvents(s.session, &router));
    EXPECT_EQ(s.newKeys(), (std::vector<KeyEvent>{rightDown, rightDown, spaceDown}));
    SDL_Event removed{};
    removed.type = SDL_CONTROLLERDEVICEREMOVED;
    removed.cdevice.which = first.id;
    ASSERT_EQ(SDL_PushEvent(&removed), 1);
    EXPECT_FALSE(pumpEvents(s.session, &router));
    EXPECT_EQ(s.newKeys(), (std::vector<KeyEvent>{spaceUp, rightUp}));
    EXPECT_EQ(s.game().player->dx, 0.0f);
    EXPECT_TRUE(router.pads.empty());
    EXPECT_EQ(SDL_GameControllerFromInstanceID(first.id), nullptr);

    // Its late news (SDL letting go, then its removal) and a pad plugged in again change nothing
    // else.
    first.unplug();
    EXPECT_FALSE(pumpEvents(s.session, &router));
    EXPECT_TRUE(s.newKeys().empty());
    VirtualPad& again = plug(router, s.session);
    again.button(SDL_CONTROLLER_BUTTON_A, true);
    EXPECT_FALSE(pumpEvents(s.session, &router));
    again.button(SDL_CONTROLLER_BUTTON_A, false);
    EXPECT_FALSE(pumpEvents(s.session, &router));
    EXPECT_EQ(s.newKeys(), (std::vector<KeyEvent>{spaceDown, spaceUp}));
    router.closeAll();
}

// A key reaches the game as released only when neither the keyboard nor any pad still holds it;
// two pads holding one button are one button held.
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
          {button(1, SDL_CONTROLLER_BUTTON_DPAD_LEFT, true), {}, -1.0f},
          {button(0, SDL_CONTROLLER_BUTTON_DPAD_LEFT, false), {}, -1.0f},
          {button(1, SDL_CONTROLLER_BUTTON_DPAD_LEFT, false), {leftUp}, 0.0f}}},
        {"fire held on the keyboard",
         {{key(space, true), {spaceDown}, 0.0f},
          {button(1, SDL_CONTROLLER_BUTTON_A, true), {spaceDown}, 0.0f},
          {button(1, SDL_CONTROLLER_BUTTON_A, false), {}, 0.0f},
          {key(space, false), {spaceUp}, 0.0f}}},
        {"other keys pass as they are bound",
         {{button(0, SDL_CONTROLLER_BUTTON_DPAD_LEFT, true), {leftDown}, -1.0f},
          {key(SDL_SCANCODE_RIGHT, true), {rightDown}, 1.0f},
          {key(SDL_SCANCODE_RIGHT, false), {rightUp}, 0.0f},
          {key(SDL_SCANCODE_M, false), {}, 0.0f},
          {button(0, SDL_CONTROLLER_BUTTON_DPAD_LEFT, false), {leftUp}, 0.0f}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        play(c.steps, 2);
    }
}

}  // namespace
