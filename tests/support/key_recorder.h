// KeyRecorder: a key target that takes keys as the Game does, remembers each press and release in
// order and passes it on to a game when it has one, for tests of what reaches the game.
#pragma once

#include <cstdint>
#include <ostream>
#include <vector>

#include "game/game.h"

struct KeyRecorder {
    struct Event {
        bool down;
        int32_t scancode;
        bool operator==(const Event& other) const {
            return down == other.down && scancode == other.scancode;
        }
    };

    std::vector<Event> seen;
    Game* game = nullptr;

    void keyDown(int32_t scancode) {
        seen.push_back({true, scancode});
        if (game != nullptr) game->keyDown(scancode);
    }
    void keyUp(int32_t scancode) {
        seen.push_back({false, scancode});
        if (game != nullptr) game->keyUp(scancode);
    }
    // A pad's keys are recorded as the keyboard's; no binding ever waits, no menu takes Escape.
    void padKeyDown(int32_t scancode) { keyDown(scancode); }
    void padKeyUp(int32_t scancode) { keyUp(scancode); }
    bool padButtonDown(int32_t) { return false; }
    bool escapeGoesBack() const { return false; }
};

inline std::ostream& operator<<(std::ostream& out, const KeyRecorder::Event& key) {
    return out << (key.down ? "down " : "up ") << key.scancode;
}
