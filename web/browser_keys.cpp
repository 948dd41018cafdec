#include "web/browser_keys.h"

#include <cstring>

#include "game/keys.h"

namespace {

struct NamedKey {
    const char* code;
    int32_t scancode;
};

constexpr NamedKey namedKeys[] = {
    {"Enter", scancodeReturn},        {"NumpadEnter", scancodeReturn},
    {"Escape", scancodeEscape},       {"Space", scancodeSpace},
    {"Pause", scancodePause},         {"ArrowRight", scancodeRight},
    {"ArrowLeft", scancodeLeft},      {"Numpad1", scancodeKeypad1},
    {"Numpad2", scancodeKeypad1 + 1}, {"Numpad3", scancodeKeypad1 + 2},
    {"Numpad4", scancodeKeypad4},
};

}  // namespace

int32_t browserScancode(const char* code) {
    // "KeyA" to "KeyZ" and "Digit1" to "Digit9".
    if (std::strncmp(code, "Key", 3) == 0 && code[3] >= 'A' && code[3] <= 'Z' && code[4] == 0) {
        return scancodeA + (code[3] - 'A');
    }
    if (std::strncmp(code, "Digit", 5) == 0 && code[5] >= '1' && code[5] <= '9' && code[6] == 0) {
        return scancode1 + (code[5] - '1');
    }
    for (const NamedKey& key : namedKeys) {
        if (std::strcmp(code, key.code) == 0) return key.scancode;
    }
    return 0;
}
