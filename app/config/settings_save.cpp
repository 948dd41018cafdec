// Saving the settings: under the file's lock, over what the file holds now, atomically.
#include <ostream>
#include <sstream>

#include "app/config/binding_table.h"
#include "app/config/setting_field.h"
#include "app/config/settings.h"
#include "app/config/settings_edit.h"
#include "platform/atomic_file.h"
#include "platform/bounded_read.h"
#include "platform/file_lock.h"
#include "platform/follow_links.h"
#include "platform/user_folders.h"

namespace {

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

bool saveSettings(const std::string& path, const Settings& settings, std::ostream& warnings) {
    return saveLocked(path, warnings, [&settings](const Settings&) { return settings; });
}

bool saveSettingChanges(const std::string& path, const Settings& before, const Settings& after,
                        std::ostream& warnings) {
    return saveLocked(path, warnings,
                      [&](const Settings& file) { return withChanges(file, before, after); });
}
