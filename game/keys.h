// Scancode: the keys the game and the screens around it know, numbered as SDL numbers its
// scancodes (the USB keyboard usage ids), so that neither needs an SDL header: a front end passes
// SDL's scancodes on as they are.
#pragma once

#include <cstdint>

enum Scancode : int32_t {
    scancodeM = 16,       // mute and unmute (the sound player's; the game ignores it)
    scancodeP = 19,       // pause and resume (the session's; the game never sees it)
    scancode1 = 30,       // 1 to 4 choose the difficulty on the title screen
    scancode4 = 33,
    scancodeReturn = 40,  // start, bring the ship back, restart
    scancodeEscape = 41,  // quit (the frame loop's; the game ignores it)
    scancodeSpace = 44,   // fire, on release
    scancodePause = 72,  // pause and resume, as P
    scancodeRight = 79,
    scancodeLeft = 80,
    scancodeKeypadEnter = 88,  // the frame loop hands it on as Return; the game ignores it
    scancodeKeypad1 = 89,      // as 1 to 4
    scancodeKeypad4 = 92,
};
