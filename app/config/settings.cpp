#include "app/config/settings.h"

#include <SDL.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <map>
#include <ostream>
#include <sstream>
#include <toml.hpp>
#include <utility>
#include <vector>

#include "app/config/binding_table.h"
#include "app/config/setting_field.h"
#include "platform/atomic_file.h"
#include "platform/bounded_read.h"
#include "platform/file_lock.h"
#include "platform/user_folders.h"
#include "records/score_table.h"
#include "session/difficulty.h"

namespace {

using Document = toml::basic_value<toml::discard_comments, std::map, std::vector>;

// The parser recurses once per nested array or inline table; a settings file nests none, so a
// deeper file is refused before it can run the stack out.
constexpr int maxNesting = 16;

// The length of the well-formed UTF-8 sequence at text[i] (no overlong forms, no surrogates,
// nothing past U+10FFFF), or 0.
size_t utf8Length(const std::string& text, size_t i) {
    const auto byte = [&text](size_t at) { return static_cast<unsigned char>(text[at]); };
    const unsigned char lead = byte(i);
    if (lead < 0x80) return 1;
    size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xbf;
    if (lead >= 0xc2 && lead <= 0xdf) {
        length = 2;
    } else if (lead >= 0xe0 && lead <= 0xef) {
        length = 3;
        if (lead == 0xe0) low = 0xa0;
        if (lead == 0xed) high = 0x9f;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        length = 4;
        if (lead == 0xf0) low = 0x90;
        if (lead == 0xf4) high = 0x8f;
    } else {
        return 0;
    }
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
            if (++depth > maxNesting) return "brackets nested too deep";
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        } else if ((c == '"' || c == '\'') && text.compare(i, 3, std::string(3, c)) == 0) {
            return "multi-line strings are not used in settings";
        } else if ((c < 0x20 && c != '\t' && c != '\r') || c == 0x7f) {
            return "a control character";
        } else if (c >= 0x80) {
            const size_t length = utf8Length(text, i);
            if (length == 0) return "not UTF-8 text";
            i += length - 1;
        }
    }
    return std::string();
}

// The first line of the parser's message, without its "[error] toml::function: " lead-in.
std::string shortMessage(const char* what) {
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
    warnings << "warning: " << fileName << ':' << (line == 0 ? 1 : line) << ": " << message
             << "; using the default settings\n";
}

// The filter's names, for Settings::smooth false and true.
const char* const sharpFilter = "nearest";
const char* const smoothFilter = "smooth";

SettingField flagField(const char* key, bool Settings::*flag) {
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
            return field.note;
    }
    return std::string();
}

// Checks one key's value and stores it; returns the complaint, empty when it is fine.
std::string readValue(const std::string& key, const Document& value, Settings& settings) {
    const SettingField* field = fieldNamed(key);
    if (field == nullptr) return "unknown setting '" + key + "'";
    const std::string complaint = "'" + key + "' must be " + ruleOf(*field);
    switch (field->kind) {
        case SettingField::Kind::Flag:
            if (!value.is_boolean()) return complaint;
            settings.*field->flag = value.as_boolean();
            break;
        case SettingField::Kind::Number:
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
            field->setName(settings, value.as_string().str);
            break;
        case SettingField::Kind::Text:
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
    warnings << "warning: " << fileName << ':' << (line == 0 ? 1 : line) << ": " << message << '\n';
}

// Reads a [keys] or [pad] table into settings; each faulty entry is warned about and its action
// keeps its default. Of two actions given the same code, the one written later keeps its default;
// an action given the default code of another that keeps it does too.
void readBindings(const BindingTable& table, const Document& entries, const std::string& fileName,
                  Settings& settings, std::ostream& warnings) {
    const InputBindings defaults = settings.*table.bindings;
    InputBindings read = defaults;
    unsigned lines[inputActionCount] = {};  // where each action was given, 0 where it was not
    for (const auto& [key, value] : entries.as_table()) {
        const unsigned line = static_cast<unsigned>(value.location().line());
        InputAction action;
        int32_t code = 0;
        if (!actionNamed(key, &action)) {
            warnBinding(warnings, fileName, line,
                        "unknown action '" + key + "' in [" + table.name + "]; it is ignored");
        } else if (!value.is_string() || !bindingCode(table, value.as_string().str, &code)) {
            warnBinding(warnings, fileName, line,
                        std::string(table.pad ? "no pad button" : "no key") +
                            " of that name for '" + key + "'; it keeps its default");
        } else if (!table.pad && InputBindings::isReservedKey(code)) {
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
                lines[undone] = 0;
                clash = true;
            }
        }
    }
    settings.*table.bindings = read;
}

Document parseText(const std::string& text, const std::string& fileName) {
    std::istringstream stream(text);
    return toml::parse<toml::discard_comments, std::map, std::vector>(stream, fileName);
}

// The offset in text of the first byte of the line numbered line (from 1).
size_t lineStart(const std::string& text, size_t line) {
    size_t at = 0;
    for (size_t passed = 1; passed < line && at < text.size(); ++passed) {
        const size_t end = text.find('\n', at);
        if (end == std::string::npos) return text.size();
        at = end + 1;
    }
    return at;
}

// Whether every setting in read is what settings holds.
bool sameSettings(const Settings& read, const Settings& settings) {
    for (const SettingField& field : settingFields()) {
        if (settingText(field, read) != settingText(field, settings)) return false;
    }
    for (const BindingTable& table : bindingTables()) {
        if (read.*table.bindings != settings.*table.bindings) return false;
    }
    return true;
}

// The offset of the first table's header line ("[keys]"), or the text's size when none has one:
// the settings outside the tables are written above it. In settings every other line starting
// with a bracket is a value's array, which no accepted file holds.
size_t firstHeaderAt(const std::string& text) {
    for (size_t at = 0; at < text.size();) {
        const size_t first = text.find_first_not_of(" \t", at);
        if (first != std::string::npos && text[first] == '[') return at;
        const size_t end = text.find('\n', at);
        if (end == std::string::npos) break;
        at = end + 1;
    }
    return text.size();
}

// The offset just after the header line of the table named name ("[keys]"), or npos.
size_t afterHeader(const std::string& text, const char* name) {
    const std::string header = std::string("[") + name + "]";
    for (size_t at = 0; at < text.size();) {
        const size_t first = text.find_first_not_of(" \t", at);
        const size_t end = text.find('\n', at);
        if (first != std::string::npos && text.compare(first, header.size(), header) == 0) {
            return end == std::string::npos ? std::string::npos : end + 1;
        }
        if (end == std::string::npos) break;
        at = end + 1;
    }
    return std::string::npos;
}

// A binding's line as the file writes it: fire = "Space".
std::string bindingLine(const BindingTable& table, InputAction action, const Settings& settings) {
    return std::string(inputActionName(action)) + " = " +
           toml::format(Document(bindingName(table, (settings.*table.bindings).codeOf(action))));
}

// Linux's own bound on the links one path may go through.
constexpr int maxLinks = 40;

// Follows the symbolic links at path to the file they end at (path itself when it is no link):
// saving writes that file, so the player's link stays. A link to a missing file ends there.
bool followLinks(const std::string& path, std::string* target, std::string* error) {
    std::string at = path;
    for (int links = 0; links <= maxLinks; ++links) {
        char buffer[PATH_MAX];
        const ssize_t length = readlink(at.c_str(), buffer, sizeof buffer);
        if (length < 0 && (errno == EINVAL || errno == ENOENT)) {
            *target = at;
            return true;
        }
        if (length < 0 || static_cast<size_t>(length) == sizeof buffer) {
            *error = "Cannot follow the link " + at + ": " +
                     std::strerror(length < 0 ? errno : ENAMETOOLONG);
            return false;
        }
        const std::string link(buffer, static_cast<size_t>(length));
        const size_t slash = at.rfind('/');
        at = link[0] == '/' || slash == std::string::npos ? link : at.substr(0, slash + 1) + link;
    }
    *error = "Cannot follow the link " + path + ": " + std::strerror(ELOOP);
    return false;
}

// Sets in into the value field has in from.
void copyField(const SettingField& field, const Settings& from, Settings& into) {
    switch (field.kind) {
        case SettingField::Kind::Flag:
            into.*field.flag = from.*field.flag;
            return;
        case SettingField::Kind::Number:
            into.*field.number = from.*field.number;
            return;
        case SettingField::Kind::Name:
            field.setName(into, field.nameOf(from));
            return;
        case SettingField::Kind::Text:
            into.*field.text = from.*field.text;
            return;
    }
}

// The file's settings with what changed from before to after laid over them, and nothing else:
// what another copy of the program or the player's editor wrote meanwhile stays.
Settings withChanges(const Settings& file, const Settings& before, const Settings& after) {
    Settings merged = file;
    for (const SettingField& field : settingFields()) {
        if (settingText(field, before) != settingText(field, after))
            copyField(field, after, merged);
    }
    for (const BindingTable& table : bindingTables()) {
        const InputBindings& was = before.*table.bindings;
        const InputBindings& now = after.*table.bindings;
        InputBindings& into = merged.*table.bindings;
        for (InputAction action : allInputActions) {
            const int32_t code = now.codeOf(action);
            if (code == was.codeOf(action)) continue;
            if (code == InputBindings::unbound) {
                into.codes[static_cast<size_t>(action)] = InputBindings::unbound;
            } else {
                into.bind(action, code);
            }
        }
    }
    return merged;
}

// Reads the file at path under its lock, lets change make the settings to write from the ones it
// holds (the defaults when it is missing) and writes them, keeping the player's comments.
template <typename Change>
bool saveLocked(const std::string& path, std::ostream& warnings, const Change& change) {
    const auto fail = [&warnings](const std::string& error) {
        warnings << "warning: cannot save the settings: " << error << '\n';
        return false;
    };
    std::string error;
    const size_t slash = path.rfind('/');
    if (slash != std::string::npos && slash > 0 && !makeFolders(path.substr(0, slash), &error)) {
        return fail(error);
    }
    std::string target;
    if (!followLinks(path, &target, &error)) return fail(error);
    // Two copies of the program may save at once: each reads the file afresh under the lock.
    FileLock lock;
    if (!lock.acquire(target + ".lock", &error)) return fail(error);
    std::string text;
    std::string contents;
    switch (readFileBounded(target, maxSettingsBytes, &text, &error)) {
        case BoundedRead::Missing:
            contents = formatSettings(change(Settings()));
            break;
        case BoundedRead::Read: {
            Settings file;
            std::ostringstream ignored;
            if (!readSettings(text, "settings", file, ignored) ||
                !updateSettingsText(text, change(file), &contents)) {
                return fail(target + " is broken and left as it is");
            }
            break;
        }
        case BoundedRead::TooLarge:
        case BoundedRead::Failed:
            return fail(error);
    }
    if (contents == text) return true;
    if (!writeFileAtomically(target, contents, &error)) return fail(error);
    return true;
}

}  // namespace

const std::vector<SettingField>& settingFields() {
    static const std::vector<SettingField> fields = {
        flagField("fullscreen", &Settings::fullscreen),
        numberField("scale", &Settings::scale, 0, maxScale, "0 fits the display"),
        flagField("integer_scale", &Settings::integerScale),
        nameField(
            "filter", {sharpFilter, smoothFilter},
            [](const Settings& s) { return std::string(s.smooth ? smoothFilter : sharpFilter); },
            [](Settings& s, const std::string& name) { s.smooth = name == smoothFilter; }),
        nameField(
            "difficulty", difficultyNames(), [](const Settings& s) { return s.difficulty; },
            [](Settings& s, const std::string& name) { s.difficulty = name; }),
        flagField("muted", &Settings::muted),
        numberField("volume", &Settings::volume, 0, maxVolume),
        numberField("music_volume", &Settings::musicVolume, 0, maxVolume),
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
    if (code == InputBindings::unbound) return std::string();
    const char* name =
        table.pad
            ? SDL_GameControllerGetStringForButton(static_cast<SDL_GameControllerButton>(code))
            : SDL_GetScancodeName(static_cast<SDL_Scancode>(code));
    return name != nullptr ? std::string(name) : std::string();
}

bool bindingCode(const BindingTable& table, const std::string& name, int32_t* code) {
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
            return settings.*field.flag ? "true" : "false";
        case SettingField::Kind::Number:
            return std::to_string(settings.*field.number);
        case SettingField::Kind::Name:
            return toml::format(Document(field.nameOf(settings)));
        case SettingField::Kind::Text:
            return toml::format(Document(settings.*field.text));
    }
    return std::string();
}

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
    const std::string folder = userConfigFolder(nullptr);
    if (folder.empty()) return std::string();
    return folder + "/settings.toml";
}

bool readSettings(const std::string& text, const std::string& fileName, Settings& settings,
                  std::ostream& warnings) {
    settings = Settings();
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
    Settings read;
    try {
        const Document document = parseText(text, fileName);
        for (const auto& [key, value] : document.as_table()) {
            if (tableNamed(key) != nullptr) {
                if (!value.is_table()) {
                    warn(warnings, fileName, value.location().line(),
                         "'" + key + "' must be a table of actions and their names");
                    return false;
                }
                continue;
            }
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
    switch (readFileBounded(path, maxSettingsBytes, &text, &error)) {
        case BoundedRead::Read:
            return readSettings(text, path, settings, warnings);
        case BoundedRead::Missing:
            return true;
        case BoundedRead::TooLarge:
            warn(warnings, path, 1, "longer than " + std::to_string(maxSettingsBytes) + " bytes");
            return false;
        case BoundedRead::Failed:
            break;
    }
    warn(warnings, path, 1, error);
    return false;
}

std::string formatSettings(const Settings& settings) {
    std::string rules;
    std::string values;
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
            if ((settings.*table.bindings).codeOf(action) == InputBindings::unbound) continue;
            tables += bindingLine(table, action, settings) + "\n";
        }
    }
    return "# Zorvane's settings, written by the game when they change.\n" + rules +
           "# [keys] and [pad]: each action's key or pad button, as SDL names them\n" + values +
           tables;
}

bool updateSettingsText(const std::string& text, const Settings& settings, std::string* updated) {
    Settings written;
    std::ostringstream ignored;
    if (!readSettings(text, "settings", written, ignored)) return false;
    Document document;
    try {
        document = parseText(text, "settings");
    } catch (const std::exception&) {
        return false;
    }
    struct Change {
        size_t at;
        size_t length;
        std::string value;
    };
    std::vector<Change> changes;
    const std::string newline = text.find("\r\n") != std::string::npos ? "\r\n" : "\n";
    std::string added;
    const Settings defaults;
    for (const SettingField& field : settingFields()) {
        const std::string value = settingText(field, settings);
        const auto found = document.as_table().find(field.key);
        if (found == document.as_table().end()) {
            if (value != settingText(field, defaults)) {
                added += field.key + (" = " + value) + newline;
            }
        } else if (value != settingText(field, written)) {
            const toml::source_location where = found->second.location();
            const size_t at = lineStart(text, where.line()) + where.column() - 1;
            // A place outside the text is left to the check below.
            if (at + where.region() <= text.size()) changes.push_back({at, where.region(), value});
        }
    }
    // Settings outside the tables go above the first table, or they would land in it.
    const size_t headerAt = firstHeaderAt(text);
    std::string atEnd;
    if (headerAt < text.size()) {
        if (!added.empty()) changes.push_back({headerAt, 0, added});
    } else {
        atEnd = added;
    }
    for (const BindingTable& table : bindingTables()) {
        const auto found = document.as_table().find(table.name);
        const InputBindings& wanted = settings.*table.bindings;
        const InputBindings defaults = (Settings().*table.bindings);
        std::string lines;
        for (InputAction action : allInputActions) {
            const int32_t code = wanted.codeOf(action);
            const bool inText = found != document.as_table().end() && found->second.is_table() &&
                                found->second.as_table().count(inputActionName(action)) != 0;
            if (inText) {
                if (code == (written.*table.bindings).codeOf(action)) continue;
                const Document& value = found->second.as_table().at(inputActionName(action));
                const toml::source_location where = value.location();
                const size_t at = lineStart(text, where.line()) + where.column() - 1;
                // An unbound action has no name to write: the check below writes afresh.
                const std::string name = bindingName(table, code);
                if (at + where.region() <= text.size() && !name.empty()) {
                    changes.push_back({at, where.region(), toml::format(Document(name))});
                }
            } else if (code != defaults.codeOf(action) && code != InputBindings::unbound) {
                lines += bindingLine(table, action, settings) + newline;
            }
        }
        if (lines.empty()) continue;
        const size_t after = afterHeader(text, table.name);
        if (found != document.as_table().end() && after != std::string::npos) {
            changes.push_back({after, 0, lines});
        } else {
            atEnd += newline + "[" + table.name + "]" + newline + lines;
        }
    }
    added = atEnd;
    // From the end of the text back, so that each change leaves the places of the others.
    std::sort(changes.begin(), changes.end(),
              [](const Change& a, const Change& b) { return a.at > b.at; });
    std::string result = text;
    for (const Change& change : changes) result.replace(change.at, change.length, change.value);
    if (!added.empty() && !result.empty() && result.back() != '\n') result += newline;
    result += added;
    // Should the edited text not read back as the settings (grown past the bound, say), the file
    // is written afresh: the player's comments are worth less than the settings themselves.
    Settings check;
    if (!readSettings(result, "settings", check, ignored) || !sameSettings(check, settings)) {
        result = formatSettings(settings);
    }
    *updated = result;
    return true;
}

bool saveSettings(const std::string& path, const Settings& settings, std::ostream& warnings) {
    return saveLocked(path, warnings, [&settings](const Settings&) { return settings; });
}

bool saveSettingChanges(const std::string& path, const Settings& before, const Settings& after,
                        std::ostream& warnings) {
    return saveLocked(path, warnings,
                      [&](const Settings& file) { return withChanges(file, before, after); });
}
