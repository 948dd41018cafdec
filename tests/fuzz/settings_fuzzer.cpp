// Fuzzes the settings reader and the updating of a settings text with arbitrary file contents:
// neither may crash. The reader either accepts the text quietly with every value within the
// bounds the settings' table gives, or refuses it with exactly one warning line that names the
// file and leaves every setting at its default. Accepted settings read back the same from their
// formatted text; the accepted text updated with its own values stays as it is, and updated with
// other values reads back as those. Every check goes through the table, so a new setting is
// fuzzed as soon as it has a row there.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

#include "app/config/setting_field.h"
#include "app/config/settings.h"

namespace {

[[noreturn]] void fail(const char* what, const SettingField* field = nullptr) {
    std::fprintf(stderr, "settings fuzzer: %s%s%s\n", what, field ? ": " : "",
                 field ? field->key : "");
    std::abort();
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

// The first field whose value differs between a and b, or nullptr.
const SettingField* firstDifference(const Settings& a, const Settings& b) {
    for (const SettingField& field : settingFields()) {
        if (settingText(field, a) != settingText(field, b)) return &field;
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
            case SettingField::Kind::Text:
                // Every text field takes the empty text; the other value is one it also takes.
                other.*field.text = settings.*field.text.empty() ? "AB1" : "";
                if (!field.accepts(other.*field.text)) fail("a text field refuses AB1", &field);
                break;
        }
    }
    return other;
}

// Reads text that must be accepted; returns what it holds.
Settings readAccepted(const std::string& text, const char* what) {
    Settings read;
    std::ostringstream warnings;
    if (!readSettings(text, "again.toml", read, warnings) || !warnings.str().empty()) fail(what);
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
        if (const SettingField* field = firstDifference(settings, Settings())) {
            fail("refused settings are not the defaults", field);
        }
        if (updateSettingsText(text, Settings(), &updated) || updated != "untouched") {
            fail("a refused text was updated");
        }
        return 0;
    }
    if (!warning.empty()) fail("a warning for accepted settings");
    for (const SettingField& field : settingFields()) {
        if (!inBounds(field, settings)) fail("a value out of bounds accepted", &field);
    }
    if (const SettingField* field = firstDifference(
            readAccepted(formatSettings(settings), "formatted settings refused"), settings)) {
        fail("formatted settings read back otherwise", field);
    }
    if (!updateSettingsText(text, settings, &updated) || updated != text) {
        fail("updating with the same values changed the text");
    }
    const Settings other = otherValues(settings);
    if (!updateSettingsText(text, other, &updated)) fail("an accepted text was not updated");
    if (const SettingField* field =
            firstDifference(readAccepted(updated, "updated text refused"), other)) {
        fail("updated text reads back otherwise", field);
    }
    return 0;
}
