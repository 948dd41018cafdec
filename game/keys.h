// Scancode: the keys the game knows, numbered as SDL numbers its scancodes (the USB keyboard
// usage ids), so that the game needs no SDL header: the frame loop passes SDL's scancodes on as
// they are.
#pragma once

#include <cstdint>

enum Scancode : int32_t {
    scancodeM = 16,       // mute and unmute (the sound player's; the game ignores it)
    scancodeReturn = 40,  // start, bring the ship back, restart
    scancodeEscape = 41,  // quit (the frame loop's; the game ignores it)
    scancodeSpace = 44,   // fire, on release
    scancodeRight = 79,
    scancodeLeft = 80,
    scancodeKeypadEnter = 88,  // the frame loop hands it on as Return; the game ignores it
};
