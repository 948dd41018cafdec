// The game's scancode of a key as the browser names it (KeyboardEvent.code: "ArrowLeft",
// "KeyP", "Enter", ...), numbered as the desktop's are (the USB keyboard usage ids); 0 for a key
// the program does not know. Keypad Enter comes as Return, as on the desktop.
#pragma once

#include <cstdint>

int32_t browserScancode(const char* code);

// The name the menus show for a scancode the program knows ("Left", "Space", "Z"); null for
// any other.
const char* browserKeyName(int32_t scancode);
