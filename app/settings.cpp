/*
 * Reads, checks, formats and saves the TOML settings file. readSettings refuses a file by its size
 * and bracket depth before parsing. It checks each key through readValue into a fresh Settings and
 * commits that only when every key passes. loadSettings reads the file within the same size bound
 * and treats a missing file as the defaults, and saveSettings makes the folder and writes
 * formatSettings' text atomically. Each failure leaves the defaults and prints one warning line
 * naming the file and line.
 */
#include "app/settings.h"

#include <cstring>
#include <map>
#include <ostream>
#include <sstream>
#include <toml.hpp>
#include <vector>

#include "platform/atomic_file.h"
#include "platform/bounded_read.h"
#include "platform/user_folders.h"

namespace {

using Document = toml::basic_value<toml::discard_comments, std::map, std::vector>;

// The parser recurses once per nested array or inline table; a settings file nests none, so a
// deeper file is refused before it can run the stack out.
constexpr int maxNesting = 16;

// Counts every bracket, even inside strings and comments: that can only overcount, so a file
// that passes really nests no deeper. Returns the line where the limit is passed, or 0.
unsigned lineNestedTooDeep(const std::string& text) {
    // With maxNesting at 16, the seventeenth open bracket not yet closed gives its line.
    int depth = 0;
    unsigned line = 1;
    for (const char c : text) {
        if (c == '\n') {
            ++line;
        } else if (c == '[' || c == '{') {
            if (++depth > maxNesting) return line;
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return 0;
}

// The first line of the parser's message, without its "[error] toml::function: " lead-in.
std::string shortMessage(const char* what) {
    // For a message such as "[error] toml::parse_value: bad value", the tag and then everything up
    // to the first ": " are cut, leaving "bad value".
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
    // A location of 0 is shown as 1.
    warnings << "zorvane: warning: " << fileName << ':' << (line == 0 ? 1 : line) << ": " << message
             << "; using the default settings\n";
}

// Checks one key's value and stores it; returns the complaint, empty when it is fine.
std::string readValue(const std::string& key, const Document& value, Settings& settings) {
    if (key == "fullscreen" || key == "integer_scale") {
        // Both booleans share one check; the field is picked by key.
        if (!value.is_boolean()) return "'" + key + "' must be true or false";
        (key == "fullscreen" ? settings.fullscreen : settings.integerScale) = value.as_boolean();
    } else if (key == "scale") {
        // 0 means fit the display; the bound is checked before the narrowing to int.
        if (!value.is_integer() || value.as_integer() < 0 || value.as_integer() > maxScale) {
            return "'scale' must be a whole number from 0 (fit the display) to " +
                   std::to_string(maxScale);
        }
        settings.scale = static_cast<int>(value.as_integer());
    } else if (key == "filter") {
        if (!value.is_string() ||
            (value.as_string().str != "nearest" && value.as_string().str != "smooth")) {
            return "'filter' must be \"nearest\" or \"smooth\"";
        }
        // Only two strings pass, so filter becomes the bool smooth.
        settings.smooth = value.as_string().str == "smooth";
    } else if (key == "difficulty") {
        if (!value.is_string() || !isDifficultyName(value.as_string().str)) {
            return "'difficulty' must be \"easy\", \"normal\", \"hard\" or \"arcade\"";
        }
        settings.difficulty = value.as_string().str;
    } else {
        return "unknown setting '" + key + "'";
    }
    return std::string();
}

}  // namespace

// A linear search of difficultyNames; names must match exactly, case included.
bool isDifficultyName(const std::string& name) {
    for (const char* known : difficultyNames) {
        if (name == known) return true;
    }
    return false;
}

// An empty result means no config folder was found.
std::string settingsPath() {
    const std::string folder = userConfigFolder(nullptr);
    if (folder.empty()) return std::string();
    return folder + "/settings.toml";
}

bool readSettings(const std::string& text, const std::string& fileName, Settings& settings,
                  std::ostream& warnings) {
    // Reset first, so that every false return leaves the defaults in settings.
    settings = Settings();
    // Checked here too, for text that did not come through loadSettings.
    if (text.size() > maxSettingsBytes) {
        warn(warnings, fileName, 1, "longer than " + std::to_string(maxSettingsBytes) + " bytes");
        return false;
    }
    if (const unsigned line = lineNestedTooDeep(text)) {
        warn(warnings, fileName, line, "brackets nested too deep");
        return false;
    }
    Settings read;
    try {
        std::istringstream stream(text);
        const Document document =
            toml::parse<toml::discard_comments, std::map, std::vector>(stream, fileName);
        // The document's table is a std::map, so keys are checked in alphabetical order; the
        // warning names the first bad key in that order, not in the order of the file.
        for (const auto& [key, value] : document.as_table()) {
            // Values go into read, not settings, so a file with one bad key changes nothing.
            const std::string complaint = readValue(key, value, read);
            if (!complaint.empty()) {
                warn(warnings, fileName, value.location().line(), complaint);
                return false;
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
    // A missing file is no error: the defaults stand and true is returned.
    switch (readFileBounded(path, maxSettingsBytes, &text, &error)) {
        case BoundedRead::Read:
            return readSettings(text, path, settings, warnings);
        case BoundedRead::Missing:
            return true;
        case BoundedRead::TooLarge:
            warn(warnings, path, 1, "longer than " + std::to_string(maxSettingsBytes) + " bytes");
            return false;
        case BoundedRead::Failed:
            // Failed falls out of the switch to the warning carrying readFileBounded's error.
            break;
    }
    warn(warnings, path, 1, error);
    return false;
}

std::string formatSettings(const Settings& settings) {
    const Document document(Document::table_type{
        {"fullscreen", settings.fullscreen},
        {"scale", settings.scale},
        {"integer_scale", settings.integerScale},
        {"filter", settings.smooth ? "smooth" : "nearest"},
        {"difficulty", settings.difficulty},
    });
    // The leading comment lines are dropped again when the file is read, since the document type
    // discards comments.
    return "# Zorvane's settings, written by the game when they change.\n"
           "# scale: 0 fits the display; filter: \"nearest\" or \"smooth\";\n"
           "# difficulty: \"easy\", \"normal\", \"hard\" or \"arcade\".\n" +
           toml::format(document);
}

bool saveSettings(const std::string& path, const Settings& settings, std::ostream& warnings) {
    std::string error;
    // The parent folder is made first, unless the path has none or it is the root.
    const size_t slash = path.rfind('/');
    if (slash != std::string::npos && slash > 0 && !makeFolders(path.substr(0, slash), &error)) {
        warnings << "zorvane: warning: cannot save the settings: " << error << '\n';
        return false;
    }
    if (!writeFileAtomically(path, formatSettings(settings), &error)) {
        warnings << "zorvane: warning: cannot save the settings: " << error << '\n';
        return false;
    }
    return true;
}
