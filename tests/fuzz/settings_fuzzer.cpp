// Fuzzes the settings reader and the updating of a settings text with arbitrary file contents:
// neither may crash. The reader either accepts the text with every value within the bounds the
// settings' table gives and every binding of the [keys] and [pad] tables named and used once
// (warning only, one line each naming the file, about bindings it left at their defaults), or
// refuses it with exactly one warning line that names the file and leaves every setting at its
// default. Accepted settings read back the same from their formatted text; the accepted text
// updated with its own values stays as it is, and updated with other values (other bindings
// included) reads back as those. Every check goes through the tables, so a new setting is fuzzed
// as soon as it has a row there.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

#include "app/config/binding_table.h"
#include "app/config/setting_field.h"
#include "app/config/settings.h"
#include "app/config/settings_edit.h"

namespace {

[[noreturn]] void fail(const char* what, const char* key = nullptr) {
    std::fprintf(stderr, "settings fuzzer: %s%s%s\n", what, key ? ": " : "", key ? key : "");
    std::abort();
}

// Every bound code has SDL's name and no two actions share one.
bool bindingsSound(const BindingTable& table, const InputBindings& bindings) {
    for (size_t a = 0; a < inputActionCount; ++a) {
        if (bindings.codes[a] == InputBindings::unbound) continue;
        if (bindingName(table, bindings.codes[a]).empty()) return false;
        for (size_t b = a + 1; b < inputActionCount; ++b) {
            if (bindings.codes[a] == bindings.codes[b]) return false;
        }
    }
    return true;
}

// Every line of the warnings names the file.
bool warningsNameTheFile(const std::string& warnings, const std::string& lead) {
    for (size_t at = 0; at < warnings.size();) {
        if (warnings.compare(at, lead.size(), lead) != 0) return false;
        const size_t end = warnings.find('\n', at);
        if (end == std::string::npos) return false;
        at = end + 1;
    }
    return true;
}

bool inBounds(const SettingField& field, const Settings& settings) {
    switch (field.kind) {
        case SettingField::Kind::Flag:
            return true;
        case SettingField::Kind::Number:
            return settings.*field.number >= field.low && settings.*field.number <= field.high;
        case SettingField::Kind::Name:
            return std::find(field.names.begin(), field.names.end(), field.nameOf(settings)) !=
                   field.names.end();
        case SettingField::Kind::Text:
            return field.accepts(settings.*field.text);
    }
    return false;
}

// The key of the first field or table whose value differs between a and b, or nullptr.
const char* firstDifference(const Settings& a, const Settings& b) {
    for (const SettingField& field : settingFields()) {
        if (settingText(field, a) != settingText(field, b)) return field.key;
    }
    for (const BindingTable& table : bindingTables()) {
        if (a.*table.bindings != b.*table.bindings) return table.name;
    }
    return nullptr;
}

// Settings with every value another one within its bounds.
Settings otherValues(const Settings& settings) {
    Settings other = settings;
    for (const SettingField& field : settingFields()) {
        switch (field.kind) {
            case SettingField::Kind::Flag:
                other.*field.flag = !(settings.*field.flag);
                break;
            case SettingField::Kind::Number:
                other.*field.number = settings.*field.number == field.low ? field.high : field.low;
                break;
            case SettingField::Kind::Name: {
                const auto at =
                    std::find(field.names.begin(), field.names.end(), field.nameOf(settings));
                const size_t next =
                    (static_cast<size_t>(at - field.names.begin()) + 1) % field.names.size();
                field.setName(other, field.names[next]);
                break;
            }
            case SettingField::Kind::Text: {
                // Every text field takes the empty text; the other value is the first of these
                // it also takes (a name, an address).
                other.*field.text = "";
                if ((settings.*field.text).empty()) {
                    for (const char* value : {"AB1", "http://ab1.example"}) {
                        if (field.accepts(value)) {
                            other.*field.text = value;
                            break;
                        }
                    }
                    if ((other.*field.text).empty()) fail("a text field takes none", field.key);
                }
                break;
            }
        }
    }
    // Fire gets another key and another button (the one bound to it gets fire's, in exchange).
    constexpr int32_t keyZ = 29;
    constexpr int32_t keyX = 27;
    constexpr int32_t buttonX = 2;
    constexpr int32_t buttonY = 3;
    other.keys.bind(InputAction::Fire,
                    settings.keys.codeOf(InputAction::Fire) == keyZ ? keyX : keyZ);
    other.pad.bind(InputAction::Fire,
                   settings.pad.codeOf(InputAction::Fire) == buttonX ? buttonY : buttonX);
    return other;
}

// Reads text that must be accepted (quietly, when quiet); returns what it holds.
Settings readAccepted(const std::string& text, const char* what, bool quiet) {
    Settings read;
    std::ostringstream warnings;
    if (!readSettings(text, "again.toml", read, warnings)) fail(what);
    if (quiet && !warnings.str().empty()) fail(what);
    return read;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    Settings settings = otherValues(Settings());
    std::ostringstream warnings;
    const bool accepted = readSettings(text, "fuzz.toml", settings, warnings);
    const std::string warning = warnings.str();
    std::string updated = "untouched";
    if (!accepted) {
        if (warning.rfind("warning: fuzz.toml:", 0) != 0) fail("warning names no file");
        if (warning.find('\n') != warning.size() - 1) fail("warning is not one line");
        if (const char* key = firstDifference(settings, Settings())) {
            fail("refused settings are not the defaults", key);
        }
        if (updateSettingsText(text, Settings(), &updated) || updated != "untouched") {
            fail("a refused text was updated");
        }
        return 0;
    }
    if (!warningsNameTheFile(warning, "warning: fuzz.toml:")) {
        fail("a warning for accepted settings names no file");
    }
    for (const SettingField& field : settingFields()) {
        if (!inBounds(field, settings)) fail("a value out of bounds accepted", field.key);
    }
    for (const BindingTable& table : bindingTables()) {
        if (!bindingsSound(table, settings.*table.bindings)) {
            fail("a binding unnamed or used twice accepted", table.name);
        }
    }
    if (const char* key = firstDifference(
            readAccepted(formatSettings(settings), "formatted settings refused", true), settings)) {
        fail("formatted settings read back otherwise", key);
    }
    if (!updateSettingsText(text, settings, &updated) || updated != text) {
        fail("updating with the same values changed the text");
    }
    const Settings other = otherValues(settings);
    if (!updateSettingsText(text, other, &updated)) fail("an accepted text was not updated");
    // The player's faulty bindings stay in the text, warned about again.
    if (const char* key =
            firstDifference(readAccepted(updated, "updated text refused", false), other)) {
        fail("updated text reads back otherwise", key);
    }
    return 0;
}
