#include "app/config/settings_edit.h"

#include <algorithm>
#include <sstream>
#include <vector>

#include "app/config/binding_table.h"
#include "app/config/setting_field.h"
#include "app/config/settings_document.h"

namespace {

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

}  // namespace

bool updateSettingsText(const std::string& text, const Settings& settings, std::string* updated) {
    Settings written;
    std::ostringstream ignored;
    if (!readSettings(text, "settings", written, ignored)) return false;
    SettingsDocument document;
    try {
        document = parseSettingsText(text, "settings");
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
                const SettingsDocument& value =
                    found->second.as_table().at(inputActionName(action));
                const toml::source_location where = value.location();
                const size_t at = lineStart(text, where.line()) + where.column() - 1;
                // An unbound action has no name to write: the check below writes afresh.
                const std::string name = bindingName(table, code);
                if (at + where.region() <= text.size() && !name.empty()) {
                    changes.push_back({at, where.region(), toml::format(SettingsDocument(name))});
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
