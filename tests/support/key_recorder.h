// KeyRecorder: an input target that takes keys as the Game does, remembers each key press and
// release, each pad button and each loss of the focus in order, and passes the keys on to a game
// when it has one, for tests of what the event pump hands on.
#pragma once

#include <cstdint>
#include <ostream>
#include <vector>

#include "game/game.h"
#include "session/contract/input_event.h"

struct KeyRecorder {
    struct Event {
        bool down;
        int32_t scancode;
        bool operator==(const Event& other) const {
            return down == other.down && scancode == other.scancode;
        }
    };

    std::vector<Event> seen;     // the keys
    std::vector<Event> buttons;  // the pads' buttons
    std::vector<bool> repeats;   // for each key in seen, whether it was a repeat
    int focusLosses = 0;
    Game* game = nullptr;

    void input(const InputEvent& event) {
        switch (event.kind) {
            case InputEvent::Kind::KeyDown:
            case InputEvent::Kind::KeyUp: {
                const bool down = event.kind == InputEvent::Kind::KeyDown;
                seen.push_back({down, event.code});
                repeats.push_back(event.repeat);
                if (game == nullptr) break;
                if (down) {
                    game->keyDown(event.code);
                } else {
                    game->keyUp(event.code);
                }
                break;
            }
            case InputEvent::Kind::PadDown:
            case InputEvent::Kind::PadUp:
                buttons.push_back({event.kind == InputEvent::Kind::PadDown, event.code});
                break;
            case InputEvent::Kind::FocusLost:
                ++focusLosses;
                break;
            case InputEvent::Kind::FullScreenSet:
                break;
        }
    }
};

inline std::ostream& operator<<(std::ostream& out, const KeyRecorder::Event& key) {
    return out << (key.down ? "down " : "up ") << key.scancode;
}
