/*
 * Translates the browser's KeyboardEvent.code strings into the game's scancodes, and scancodes
 * back into the names the menus show. Letters and the digits 1 to 9 are worked out by offset from
 * the first scancode of their range. Any other key is found by a linear search of one of two small
 * tables: one for reading codes, one for showing names.
 */
#include "web/browser_keys.h"

#include <cstring>

#include "game/keys.h"

namespace {

struct NamedKey {
    const char* code;
    int32_t scancode;
};

// Two codes can give one scancode: Enter and NumpadEnter both become Return. Numpad2 and Numpad3
// are taken as the two scancodes after Keypad1.
constexpr NamedKey namedKeys[] = {
    {"Enter", scancodeReturn},
    {"NumpadEnter", scancodeReturn},
    {"Escape", scancodeEscape},
    {"Space", scancodeSpace},
    {"Pause", scancodePause},
    {"ArrowRight", scancodeRight},
    {"ArrowLeft", scancodeLeft},
    {"Numpad1", scancodeKeypad1},
    {"Numpad2", scancodeKeypad1 + 1},
    {"Numpad3", scancodeKeypad1 + 2},
    {"Numpad4", scancodeKeypad4},
    {"ArrowUp", scancodeUp},
    {"ArrowDown", scancodeDown},
    {"Backspace", scancodeBackspace},
    {"Digit0", scancode0},
};

// The names the menus show, as the desktop's: a letter or a digit as itself, the rest by word.
constexpr NamedKey shownNames[] = {
    {"Return", scancodeReturn}, {"Escape", scancodeEscape}, {"Space", scancodeSpace},
    {"Pause", scancodePause},   {"Right", scancodeRight},   {"Left", scancodeLeft},
    {"Up", scancodeUp},         {"Down", scancodeDown},     {"Backspace", scancodeBackspace},
    {"0", scancode0},
};

}  // namespace

int32_t browserScancode(const char* code) {
    // "KeyA" to "KeyZ" and "Digit1" to "Digit9".
    if (std::strncmp(code, "Key", 3) == 0 && code[3] >= 'A' && code[3] <= 'Z' && code[4] == 0) {
        return scancodeA + (code[3] - 'A');
    }
    // This range starts at '1', so "Digit0" is left to namedKeys. The test code[6] == 0 turns away
    // longer names such as "Digit10".
    if (std::strncmp(code, "Digit", 5) == 0 && code[5] >= '1' && code[5] <= '9' && code[6] == 0) {
        return scancode1 + (code[5] - '1');
    }
    for (const NamedKey& key : namedKeys) {
        if (std::strcmp(code, key.code) == 0) return key.scancode;
    }
    return 0;
}

const char* browserKeyName(int32_t scancode) {
    // One character and its end, picked out of the constants: nothing to keep between calls.
    static constexpr const char* oneLetter[] = {"A", "B", "C", "D", "E", "F", "G", "H", "I",
                                                "J", "K", "L", "M", "N", "O", "P", "Q", "R",
                                                "S", "T", "U", "V", "W", "X", "Y", "Z"};
    static constexpr const char* oneDigit[] = {"1", "2", "3", "4", "5", "6", "7", "8", "9"};
    static_assert(sizeof oneLetter / sizeof *oneLetter == 26, "A to Z");
    static_assert(sizeof oneDigit / sizeof *oneDigit == 9, "1 to 9");
    // For example, scancodeA + 3 gives oneLetter[3], "D". The pointers returned are to string
    // literals, so they stay valid for the whole run.
    if (scancode >= scancodeA && scancode <= scancodeZ) return oneLetter[scancode - scancodeA];
    if (scancode >= scancode1 && scancode <= scancode9) return oneDigit[scancode - scancode1];
    for (const NamedKey& key : shownNames) {
        if (key.scancode == scancode) return key.code;
    }
    // Keypad scancodes have no entry in shownNames, so they come out null here.
    return nullptr;
}
