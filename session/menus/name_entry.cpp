/*
 * Edits a fixed-length name drawn from NameEntry::characters. begin fits an offered name and keeps
 * it. keyDown types letters and digits at the cursor, steps the character under it, moves the
 * cursor, and ends with Confirmed, or with Kept on escape, which restores the offered name.
 */
#include "session/menus/name_entry.h"

#include <cstring>

#include "game/keys.h"

namespace {

constexpr char defaultCharacter = 'A';

bool listed(char c) {
    // '\0' is excluded because strchr would match the string's terminator.
    return c != '\0' && std::strchr(NameEntry::characters, c) != nullptr;
}

char upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// The character a key types, or 0 for a key that types none.
char typed(int32_t scancode) {
    if (scancode >= scancodeA && scancode <= scancodeZ) {
        return static_cast<char>('A' + (scancode - scancodeA));
    }
    if (scancode >= scancode1 && scancode <= scancode9) {
        return static_cast<char>('1' + (scancode - scancode1));
    }
    if (scancode == scancode0) return '0';
    return '\0';
}

}  // namespace

NameEntry::NameEntry() : active(false), name(length, defaultCharacter), cursor(0) {}

// Characters not in the list are dropped and the rest cut to length. A name that is empty or all
// spaces becomes all defaultCharacter; any other is padded with spaces.
std::string NameEntry::fitted(const std::string& offeredName) {
    std::string result;
    for (char c : offeredName) {
        if (listed(c) && result.size() < static_cast<size_t>(length)) result += c;
    }
    if (result.find_first_not_of(' ') == std::string::npos) {
        return std::string(length, defaultCharacter);
    }
    result.resize(length, ' ');
    return result;
}

// Unlike fitted, it uppercases, drops spaces and does not pad, so the result may be short or
// empty.
std::string NameEntry::fromLogin(const std::string& login) {
    std::string result;
    for (char c : login) {
        const char u = upper(c);
        if (u != ' ' && listed(u) && result.size() < static_cast<size_t>(length)) result += u;
    }
    return result;
}

void NameEntry::begin(const std::string& offeredName) {
    active = true;
    name = fitted(offeredName);
    offered = name;
    cursor = 0;
}

NameEntry::Outcome NameEntry::keyDown(int32_t scancode) {
    if (!active) return Outcome::Editing;
    if (const char c = typed(scancode)) {
        name[cursor] = c;
        // The cursor advances after typing but stops on the last character, where later typing
        // overwrites.
        if (cursor < length - 1) ++cursor;
        return Outcome::Editing;
    }
    switch (scancode) {
        case scancodeUp:
            step(1);
            break;
        case scancodeDown:
            step(-1);
            break;
        case scancodeLeft:
        case scancodeBackspace:
            if (cursor > 0) --cursor;
            break;
        case scancodeRight:
            if (cursor < length - 1) ++cursor;
            break;
        case scancodeReturn:
        case scancodeSpace:
            active = false;
            return Outcome::Confirmed;
        case scancodeEscape:
            active = false;
            name = offered;
            return Outcome::Kept;
        default:
            break;
    }
    return Outcome::Editing;
}

void NameEntry::step(int32_t by) {
    const int32_t count = static_cast<int32_t>(std::strlen(characters));
    const int32_t at = static_cast<int32_t>(std::strchr(characters, name[cursor]) - characters);
    // Adding count keeps the index non-negative, so stepping down from the first character wraps
    // to the last.
    name[cursor] = characters[(at + by + count) % count];
}
