// Scancode: the keys the game and the screens around it know, numbered as SDL numbers its
// scancodes (the USB keyboard usage ids), so that neither needs an SDL header: a front end passes
// SDL's scancodes on as they are.
#pragma once

#include <cstdint>

enum Scancode : int32_t {
    scancodeA = 4,   // A to Z in order: letters of a name on the score table
    scancodeM = 16,  // mute and unmute (the sound player's; the game ignores it)
    scancodeP = 19,  // pause and resume (the session's; the game never sees it)
    scancodeZ = 29,
    scancode1 = 30,  // 1 to 4 choose the difficulty on the title screen
    scancode4 = 33,
    scancode9 = 38,  // 1 to 9 in order, then 0: digits of a name
    scancode0 = 39,
    scancodeReturn = 40,     // start, bring the ship back, restart
    scancodeEscape = 41,     // quit (the session's; the game ignores it)
    scancodeBackspace = 42,  // a name's previous character
    scancodeSpace = 44,      // fire, on release
    scancodeF11 = 68,        // full screen and back (the desktop's; the game ignores it)
    scancodePause = 72,      // pause and resume, as P
    scancodeRight = 79,
    scancodeLeft = 80,
    scancodeDown = 81,  // a name's character: the previous, and (Up) the next, in the list
    scancodeUp = 82,
    scancodeKeypadEnter = 88,  // the session hands it on as Return; the game ignores it
    scancodeKeypad1 = 89,      // as 1 to 4
    scancodeKeypad4 = 92,
};
