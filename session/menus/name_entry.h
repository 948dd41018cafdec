// NameEntry: a name for the score table entered arcade style, three characters from A-Z, 0-9 and
// space, with only the keys a gamepad has as well as with a keyboard: a letter or digit typed
// goes where the cursor is and moves it on; Up and Down step the character under the cursor
// through the list, Left and Right (and Backspace) move the cursor; Return, or Space (a pad's
// A), confirms; Escape gives up and keeps the name offered at the start.
#pragma once

#include <cstdint>
#include <string>

class NameEntry {
public:
    // The characters Up and Down step through, in order.
    static constexpr const char* characters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 ";
    static constexpr int32_t length = 3;

    enum class Outcome { Editing, Confirmed, Kept };

    bool active;          // asking for a name
    std::string offered;  // the name given to begin, kept by Escape
    std::string name;     // always length characters
    int32_t cursor;       // 0 to length - 1

    NameEntry();

    // Starts asking, with the offered name (up to length characters of the list; anything else
    // is dropped, a short name padded with spaces; an empty one becomes "AAA").
    void begin(const std::string& offeredName);
    // A key pressed while active. Returns Confirmed or Kept when the entry ends with this key
    // (active is then false, and name the name to keep), else Editing. Keys it has no use for
    // change nothing.
    Outcome keyDown(int32_t scancode);

    // The offered name made fit: see begin.
    static std::string fitted(const std::string& offeredName);
    // A login name's first letters as a name: upper-cased, only the list's characters, at most
    // length of them; empty when none is left.
    static std::string fromLogin(const std::string& login);

private:
    void step(int32_t by);
};
