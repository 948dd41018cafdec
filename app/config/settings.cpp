/*
 * Reads, checks and writes the TOML settings file, driven by two static tables: settingFields for
 * the plain keys and bindingTables for the [keys] and [pad] sections. readSettings screens the raw
 * text, parses it with toml11 and checks every plain key through its field. Only after that does
 * it read the binding tables, so a broken file gives one warning and yields the defaults.
 * formatSettings walks the same tables to write a fresh file. bindingCode and bindingName
 * translate between SDL's names and codes, accepting only names that read back to the same code.
 */
#include "app/config/settings.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <ostream>
#include <sstream>
#include <toml.hpp>
#include <utility>
#include <vector>

#include "app/config/binding_table.h"
#include "app/config/setting_field.h"
#include "app/config/settings_document.h"
#include "platform/bounded_read.h"
#include "platform/user_folders.h"
#include "records/score_table.h"
#include "session/difficulty.h"

namespace {

// The parser recurses once per nested array or inline table; a settings file nests none, so a
// deeper file is refused before it can run the stack out.
constexpr int maxNesting = 16;

// The length of the well-formed UTF-8 sequence at text[i] (no overlong forms, no surrogates,
// nothing past U+10FFFF), or 0.
size_t utf8Length(const std::string& text, size_t i) {
    // The cast makes bytes at or above 0x80 compare as 128 to 255 instead of as negative chars.
    const auto byte = [&text](size_t at) { return static_cast<unsigned char>(text[at]); };
    const unsigned char lead = byte(i);
    if (lead < 0x80) return 1;
    size_t length = 0;
    // low and high bound the second byte only; they narrow for four leads, and every later byte
    // must be a plain continuation byte from 0x80 to 0xbf.
    unsigned char low = 0x80;
    unsigned char high = 0xbf;
    // Leads 0xc0 and 0xc1, 0xf5 and up, and stray continuation bytes all reach the else and give
    // 0.
    if (lead >= 0xc2 && lead <= 0xdf) {
        length = 2;
    } else if (lead >= 0xe0 && lead <= 0xef) {
        length = 3;
        // After 0xe0, a second byte under 0xa0 would be an overlong form; after 0xed, one above
        // 0x9f would encode a surrogate.
        if (lead == 0xe0) low = 0xa0;
        if (lead == 0xed) high = 0x9f;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        length = 4;
        // After 0xf0, a second byte under 0x90 is overlong; after 0xf4, one above 0x8f goes past
        // U+10FFFF.
        if (lead == 0xf0) low = 0x90;
        if (lead == 0xf4) high = 0x8f;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the text is refused before any byte past the end is read.
    // For example, a text of size 5 with a two-byte lead at index 4 leaves 1 byte, which is fewer
    // than 2.
    if (text.size() - i < length) return 0;
    if (byte(i + 1) < low || byte(i + 1) > high) return 0;
    for (size_t k = 2; k < length; ++k) {
        if (byte(i + k) < 0x80 || byte(i + k) > 0xbf) return 0;
    }
    return length;
}

// Screens the text before the parser sees it, for what a settings file never needs and the
// parser is known to mishandle: brackets nested deeper than maxNesting (counted even inside
// strings and comments, which can only overcount), multi-line strings (the parser reads past
// the end of some unterminated ones), control characters other than tab and line ends, and
// text that is not well-formed UTF-8 (the parser reads past the end of strings holding it).
// Returns the complaint and sets line, or returns empty.
std::string screenText(const std::string& text, unsigned& line) {
    int depth = 0;
    line = 1;
    for (size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '\n') {
            ++line;
        } else if (c == '[' || c == '{') {
            // Every opener counts, even inside strings and comments. The seventeenth level of
            // nesting gives the complaint.
            if (++depth > maxNesting) return "brackets nested too deep";
        } else if ((c == ']' || c == '}') && depth > 0) {
            // The depth > 0 test keeps an unmatched closer from taking depth below zero, which
            // would let later openers nest deeper than maxNesting unnoticed.
            --depth;
        } else if ((c == '"' || c == '\'') && text.compare(i, 3, std::string(3, c)) == 0) {
            // compare clamps to the text's end, so two quotes at the very end do not match and
            // nothing past the end is read.
            return "multi-line strings are not used in settings";
        } else if ((c < 0x20 && c != '\t' && c != '\r') || c == 0x7f) {
            // Newline is handled above; tab and carriage return are the only other control
            // characters let through, and DEL counts as one.
            return "a control character";
        } else if (c >= 0x80) {
            const size_t length = utf8Length(text, i);
            if (length == 0) return "not UTF-8 text";
            // Skips the sequence's continuation bytes so they are not taken as leads. For example,
            // a two-byte sequence at index 10 sets i to 11, and the loop's ++i moves on to 12.
            i += length - 1;
        }
    }
    return std::string();
}

// The first line of the parser's message, without its "[error] toml::function: " lead-in.
std::string shortMessage(const char* what) {
    // strcspn gives the length up to the first newline, or the whole string when there is none.
    // Example: "[error] toml::parse_key: bad key" becomes "bad key".
    std::string message(what, std::strcspn(what, "\n"));
    const std::string tag = "[error] ";
    if (message.compare(0, tag.size(), tag) == 0) message.erase(0, tag.size());
    if (message.compare(0, 6, "toml::") == 0) {
        const size_t colon = message.find(": ");
        if (colon != std::string::npos) message.erase(0, colon + 2);
    }
    return message;
}

void warn(std::ostream& warnings, const std::string& fileName, unsigned line,
          const std::string& message) {
    // A line of 0 is shown as 1, so every warning names a line.
    warnings << "warning: " << fileName << ':' << (line == 0 ? 1 : line) << ": " << message
             << "; using the default settings\n";
}

// The filter's names, for Settings::smooth false and true.
const char* const sharpFilter = "nearest";
const char* const smoothFilter = "smooth";

SettingField flagField(const char* key, bool Settings::*flag) {
    // Every factory starts from the struct's default members, so the pointers of the other kinds
    // stay null.
    SettingField field{};
    field.key = key;
    field.kind = SettingField::Kind::Flag;
    field.flag = flag;
    return field;
}

SettingField numberField(const char* key, int Settings::*number, int low, int high,
                         const char* note = "") {
    SettingField field{};
    field.key = key;
    field.kind = SettingField::Kind::Number;
    field.number = number;
    field.low = low;
    field.high = high;
    field.note = note;
    return field;
}

SettingField nameField(const char* key, std::vector<std::string> names,
                       std::string (*nameOf)(const Settings&),
                       void (*setName)(Settings&, const std::string&)) {
    SettingField field{};
    field.key = key;
    field.kind = SettingField::Kind::Name;
    field.names = std::move(names);
    field.nameOf = nameOf;
    field.setName = setName;
    return field;
}

SettingField textField(const char* key, std::string Settings::*text,
                       bool (*accepts)(const std::string&), const char* note) {
    SettingField field{};
    field.key = key;
    field.kind = SettingField::Kind::Text;
    field.text = text;
    field.accepts = accepts;
    field.note = note;
    return field;
}

const SettingField* fieldNamed(const std::string& key) {
    // A linear search over the table. An unknown key gives null, which readValue reports as an
    // unknown setting.
    for (const SettingField& field : settingFields()) {
        if (key == field.key) return &field;
    }
    return nullptr;
}

// What the field takes, in words: "true or false", "a whole number from 0 to 16 (0 fits the
// display)", "\"nearest\" or \"smooth\"".
std::string ruleOf(const SettingField& field) {
    switch (field.kind) {
        case SettingField::Kind::Flag:
            return "true or false";
        case SettingField::Kind::Number: {
            std::string rule = "a whole number from " + std::to_string(field.low) + " to " +
                               std::to_string(field.high);
            if (*field.note != '\0') rule += std::string(" (") + field.note + ")";
            return rule;
        }
        case SettingField::Kind::Name:
            return listOfNames(field.names, "\"");
        case SettingField::Kind::Text:
            // A text field's rule is its note alone, since its accepts function has no bounds to
            // put into words.
            return field.note;
    }
    // Follows a switch that covers all four kinds, so that every path returns a value.
    return std::string();
}

// Checks one key's value and stores it; returns the complaint, empty when it is fine.
std::string readValue(const std::string& key, const SettingsDocument& value, Settings& settings) {
    const SettingField* field = fieldNamed(key);
    if (field == nullptr) return "unknown setting '" + key + "'";
    // The complaint is built once before the kind switch, so every kind refuses in the same shape,
    // such as "'fullscreen' must be true or false".
    const std::string complaint = "'" + key + "' must be " + ruleOf(*field);
    switch (field->kind) {
        case SettingField::Kind::Flag:
            if (!value.is_boolean()) return complaint;
            settings.*field->flag = value.as_boolean();
            break;
        case SettingField::Kind::Number:
            // The bounds are checked on the TOML integer before the cast to int. A huge value is
            // therefore refused and never narrowed.
            if (!value.is_integer() || value.as_integer() < field->low ||
                value.as_integer() > field->high) {
                return complaint;
            }
            settings.*field->number = static_cast<int>(value.as_integer());
            break;
        case SettingField::Kind::Name:
            if (!value.is_string() || std::find(field->names.begin(), field->names.end(),
                                                value.as_string().str) == field->names.end()) {
                return complaint;
            }
            // Name fields store through setName; this is how the filter names "nearest" and
            // "smooth" set the smooth flag.
            field->setName(settings, value.as_string().str);
            break;
        case SettingField::Kind::Text:
            // The text check is the field's own accepts function, ScoreTable::isName for
            // player_name and isServerAddress for score_server.
            if (!value.is_string() || !field->accepts(value.as_string().str)) return complaint;
            settings.*field->text = value.as_string().str;
            break;
    }
    return std::string();
}

const BindingTable* tableNamed(const std::string& key) {
    for (const BindingTable& table : bindingTables()) {
        if (key == table.name) return &table;
    }
    return nullptr;
}

bool actionNamed(const std::string& name, InputAction* action) {
    // Looks the action up by its written name. On no match *action is left unwritten, so the
    // caller uses it only after true.
    for (InputAction candidate : allInputActions) {
        if (name == inputActionName(candidate)) {
            *action = candidate;
            return true;
        }
    }
    return false;
}

void warnBinding(std::ostream& warnings, const std::string& fileName, unsigned line,
                 const std::string& message) {
    // Unlike warn, this says nothing of default settings, because a faulty binding leaves the rest
    // of the file in use.
    warnings << "warning: " << fileName << ':' << (line == 0 ? 1 : line) << ": " << message << '\n';
}

// Reads a [keys] or [pad] table into settings; each faulty entry is warned about and its action
// keeps its default. Of two actions given the same code, the one written later keeps its default;
// an action given the default code of another that keeps it does too.
void readBindings(const BindingTable& table, const SettingsDocument& entries,
                  const std::string& fileName, Settings& settings, std::ostream& warnings) {
    // defaults are the table's codes before reading; readSettings passes a freshly built Settings,
    // so these are the built-in bindings.
    const InputBindings defaults = settings.*table.bindings;
    InputBindings read = defaults;
    // Records the line that set each action, so a clash can undo the later one; 0 marks an action
    // still at its default.
    unsigned lines[inputActionCount] = {};  // where each action was given, 0 where it was not
    for (const auto& [key, value] : entries.as_table()) {
        const unsigned line = static_cast<unsigned>(value.location().line());
        InputAction action;
        int32_t code = 0;
        // Each faulty entry is warned about and skipped, and only a fully valid entry changes
        // read.
        if (!actionNamed(key, &action)) {
            warnBinding(warnings, fileName, line,
                        "unknown action '" + key + "' in [" + table.name + "]; it is ignored");
        } else if (!value.is_string() || !bindingCode(table, value.as_string().str, &code)) {
            warnBinding(warnings, fileName, line,
                        std::string(table.pad ? "no pad button" : "no key") +
                            " of that name for '" + key + "'; it keeps its default");
        } else if (!table.pad && InputBindings::isReservedKey(code)) {
            // The reserved-key check is made only for the keyboard table.
            warnBinding(warnings, fileName, line,
                        "'" + key + "' cannot be " + value.as_string().str +
                            ", a key the game keeps for itself; it keeps its default");
        } else {
            read.codes[static_cast<size_t>(action)] = code;
            lines[static_cast<size_t>(action)] = line;
        }
    }
    // Each round takes back one given binding that clashes; defaults never clash among themselves.
    for (bool clash = true; clash;) {
        clash = false;
        for (size_t a = 0; a < inputActionCount && !clash; ++a) {
            for (size_t b = a + 1; b < inputActionCount && !clash; ++b) {
                // Unbound actions all share the unbound code, so two unbound actions are never a
                // clash.
                if (read.codes[a] != read.codes[b] || read.codes[a] == InputBindings::unbound) {
                    continue;
                }
                const size_t undone = lines[b] >= lines[a] ? b : a;
                const size_t other = undone == b ? a : b;
                warnBinding(warnings, fileName, lines[undone],
                            std::string("'") + inputActionName(allInputActions[undone]) +
                                "' is bound to the same as '" +
                                inputActionName(allInputActions[other]) +
                                "'; it keeps its default");
                read.codes[undone] = defaults.codes[undone];
                // Clearing the line makes a later clash treat this action as a default.
                lines[undone] = 0;
                clash = true;
            }
        }
    }
    // The table is written back once, after all clashes are settled.
    settings.*table.bindings = read;
}

}  // namespace

const std::vector<SettingField>& settingFields() {
    // Built once, on the first call. Its order is the order in which formatSettings writes the
    // keys.
    static const std::vector<SettingField> fields = {
        flagField("fullscreen", &Settings::fullScreen),
        numberField("scale", &Settings::scale, 0, maxScale, "0 fits the display"),
        flagField("integer_scale", &Settings::integerScale),
        nameField(
            "filter", {sharpFilter, smoothFilter},
            [](const Settings& s) { return std::string(s.smooth ? smoothFilter : sharpFilter); },
            [](Settings& s, const std::string& name) { s.smooth = name == smoothFilter; }),
        nameField(
            "difficulty", difficultyNames(), [](const Settings& s) { return s.difficulty; },
            [](Settings& s, const std::string& name) { s.difficulty = name; }),
        flagField("classic", &Settings::classic),
        flagField("muted", &Settings::muted),
        numberField("volume", &Settings::volume, 0, PlayerOptions::volumeLimit),
        numberField("music_volume", &Settings::musicVolume, 0, PlayerOptions::volumeLimit),
        flagField("fire_while_held", &Settings::fireWhileHeld),
        textField("player_name", &Settings::playerName, ScoreTable::isName,
                  "up to three of A-Z, 0-9 and space, between quotes"),
        flagField("send_scores", &Settings::sendScores),
        textField("score_server", &Settings::scoreServer, isServerAddress,
                  "the score server's address, \"http://...\" or \"https://...\"; \"\" for none"),
    };
    return fields;
}

const std::vector<BindingTable>& bindingTables() {
    static const std::vector<BindingTable> tables = {
        {"keys", &Settings::keys, false},
        {"pad", &Settings::pad, true},
    };
    return tables;
}

// Longer than any of SDL's names, so that a long string is refused before SDL reads it.
constexpr size_t maxBindingName = 32;

std::string bindingName(const BindingTable& table, int32_t code) {
    // An unbound action has no name; formatSettings writes no line for it.
    if (code == InputBindings::unbound) return std::string();
    const char* name =
        table.pad
            ? SDL_GameControllerGetStringForButton(static_cast<SDL_GameControllerButton>(code))
            : SDL_GetScancodeName(static_cast<SDL_Scancode>(code));
    // A null name from SDL becomes an empty string, which bindingCode treats as a name that cannot
    // be kept.
    return name != nullptr ? std::string(name) : std::string();
}

bool bindingCode(const BindingTable& table, const std::string& name, int32_t* code) {
    // Empty, over-long or NUL-holding names are refused before SDL sees them; a NUL would cut the
    // name short at c_str().
    if (name.empty() || name.size() > maxBindingName || name.find('\0') != std::string::npos) {
        return false;
    }
    int32_t found = 0;
    if (table.pad) {
        found = SDL_GameControllerGetButtonFromString(name.c_str());
        if (found == SDL_CONTROLLER_BUTTON_INVALID) return false;
    } else {
        found = SDL_GetScancodeFromName(name.c_str());
        // Keypad Enter already is Return.
        if (found == SDL_SCANCODE_UNKNOWN || found == SDL_SCANCODE_KP_ENTER) return false;
    }
    // A name must read back as itself, or the file would change each time it is written.
    if (bindingName(table, found).empty()) return false;
    *code = found;
    return true;
}

std::string settingText(const SettingField& field, const Settings& settings) {
    switch (field.kind) {
        case SettingField::Kind::Flag:
            // Flags and numbers are written bare. Names and text go through toml::format, so they
            // come out quoted and escaped as TOML strings.
            return settings.*field.flag ? "true" : "false";
        case SettingField::Kind::Number:
            return std::to_string(settings.*field.number);
        case SettingField::Kind::Name:
            return toml::format(SettingsDocument(field.nameOf(settings)));
        case SettingField::Kind::Text:
            return toml::format(SettingsDocument(settings.*field.text));
    }
    return std::string();
}

// Example: names x, y, z with a quote of "\"" give "x", "y" or "z". A single name gives just that
// name, and no names give an empty string.
std::string listOfNames(const std::vector<std::string>& names, const char* quote) {
    std::string list;
    for (size_t i = 0; i < names.size(); ++i) {
        if (i > 0) list += i + 1 == names.size() ? " or " : ", ";
        list += quote + names[i] + quote;
    }
    return list;
}

bool isServerAddress(const std::string& text) {
    if (text.empty()) return true;
    if (text.size() > maxServerAddress) return false;
    const bool printable = std::all_of(text.begin(), text.end(), [](char c) {
        return c > ' ' && c < 0x7f && c != '"' && c != '\\' && c != '\'';
    });
    if (!printable) return false;
    for (const char* scheme : {"http://", "https://"}) {
        const size_t length = std::strlen(scheme);
        if (text.compare(0, length, scheme) == 0)
            return text.size() > length && text[length] != '/';
    }
    return false;
}

std::string settingsPath() {
    // An empty folder means there is nowhere to keep the file, and the empty path tells the caller
    // so.
    const std::string folder = userConfigFolder(nullptr);
    if (folder.empty()) return std::string();
    return folder + "/settings.toml";
}

bool readSettings(const std::string& text, const std::string& fileName, Settings& settings,
                  std::ostream& warnings) {
    // settings is reset first, so on every failure the caller is left with the defaults.
    settings = Settings();
    // The cap applies to text passed in directly as well as to files read by loadSettings.
    if (text.size() > maxSettingsBytes) {
        warn(warnings, fileName, 1, "longer than " + std::to_string(maxSettingsBytes) + " bytes");
        return false;
    }
    unsigned line = 0;
    const std::string screened = screenText(text, line);
    if (!screened.empty()) {
        warn(warnings, fileName, line, screened);
        return false;
    }
    // Values go into a separate copy and reach settings only when the whole file has been
    // accepted.
    Settings read;
    try {
        const SettingsDocument document = parseSettingsText(text, fileName);
        for (const auto& [key, value] : document.as_table()) {
            // In this pass a binding table is only checked for being a table; its entries are read
            // in the second loop.
            if (tableNamed(key) != nullptr) {
                if (!value.is_table()) {
                    warn(warnings, fileName, value.location().line(),
                         "'" + key + "' must be a table of actions and their names");
                    return false;
                }
                continue;
            }
            // The first faulty plain key ends reading with a single warning.
            const std::string complaint = readValue(key, value, read);
            if (!complaint.empty()) {
                warn(warnings, fileName, value.location().line(), complaint);
                return false;
            }
        }
        // The tables last, so that a broken file gives its one warning and no other.
        for (const auto& [key, value] : document.as_table()) {
            if (const BindingTable* table = tableNamed(key)) {
                readBindings(*table, value, fileName, read, warnings);
            }
        }
    } catch (const toml::exception& error) {
        warn(warnings, fileName, error.location().line(), shortMessage(error.what()));
        return false;
    } catch (const std::exception& error) {
        warn(warnings, fileName, 1, shortMessage(error.what()));
        return false;
    }
    settings = read;
    return true;
}

bool loadSettings(const std::string& path, Settings& settings, std::ostream& warnings) {
    settings = Settings();
    std::string text;
    std::string error;
    // readFileBounded stops at maxSettingsBytes, so an oversized file is never read whole into
    // memory.
    switch (readFileBounded(path, maxSettingsBytes, &text, &error)) {
        case BoundedRead::Read:
            return readSettings(text, path, settings, warnings);
        case BoundedRead::Missing:
            // A missing file is not a fault. It yields the defaults and true, so the file may be
            // written later.
            return true;
        case BoundedRead::TooLarge:
            warn(warnings, path, 1, "longer than " + std::to_string(maxSettingsBytes) + " bytes");
            return false;
        // A failed read leaves the switch and is warned about with readFileBounded's error text.
        case BoundedRead::Failed:
            break;
    }
    warn(warnings, path, 1, error);
    return false;
}

std::string formatSettings(const Settings& settings) {
    std::string rules;
    std::string values;
    // The rule comments for every non-flag field form one block above all the values; flags get no
    // rule line.
    for (const SettingField& field : settingFields()) {
        if (field.kind != SettingField::Kind::Flag) {
            rules += std::string("# ") + field.key + ": " + ruleOf(field) + "\n";
        }
        values += std::string(field.key) + " = " + settingText(field, settings) + "\n";
    }
    std::string tables;
    for (const BindingTable& table : bindingTables()) {
        tables += std::string("\n[") + table.name + "]\n";
        for (InputAction action : allInputActions) {
            // An unbound action gets no line in its table.
            if ((settings.*table.bindings).codeOf(action) == InputBindings::unbound) continue;
            tables += bindingLine(table, action, settings) + "\n";
        }
    }
    return "# Zorvane's settings, written by the game when they change.\n" + rules +
           "# [keys] and [pad]: each action's key or pad button, as SDL names them\n" + values +
           tables;
}

SettingsDocument parseSettingsText(const std::string& text, const std::string& fileName) {
    std::istringstream stream(text);
    // Parsing from a stream lets toml11 put the given file name in its messages. Tables come back
    // as std::map, so readSettings visits keys in sorted order, not in file order.
    return toml::parse<toml::discard_comments, std::map, std::vector>(stream, fileName);
}

// A binding's line as the file writes it: fire = "Space".
std::string bindingLine(const BindingTable& table, InputAction action, const Settings& settings) {
    // The name comes from bindingName, so what is written is SDL's own name, which bindingCode
    // reads back to the same code.
    return std::string(inputActionName(action)) + " = " +
           toml::format(
               SettingsDocument(bindingName(table, (settings.*table.bindings).codeOf(action))));
}
