#include "app/config/settings.h"

#include <cstring>
#include <map>
#include <ostream>
#include <sstream>
#include <toml.hpp>
#include <vector>

#include "session/difficulty.h"
#include "platform/atomic_file.h"
#include "platform/bounded_read.h"
#include "platform/user_folders.h"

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
    warnings << "zorvane: warning: " << fileName << ':' << (line == 0 ? 1 : line) << ": " << message
             << "; using the default settings\n";
}

// Checks one key's value and stores it; returns the complaint, empty when it is fine.
std::string readValue(const std::string& key, const Document& value, Settings& settings) {
    if (key == "fullscreen" || key == "integer_scale") {
        if (!value.is_boolean()) return "'" + key + "' must be true or false";
        (key == "fullscreen" ? settings.fullscreen : settings.integerScale) = value.as_boolean();
    } else if (key == "scale") {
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
        settings.smooth = value.as_string().str == "smooth";
    } else if (key == "muted") {
        if (!value.is_boolean()) return "'muted' must be true or false";
        settings.muted = value.as_boolean();
    } else if (key == "volume") {
        if (!value.is_integer() || value.as_integer() < 0 || value.as_integer() > maxVolume) {
            return "'volume' must be a whole number from 0 to " + std::to_string(maxVolume);
        }
        settings.volume = static_cast<int>(value.as_integer());
    } else if (key == "difficulty") {
        Difficulty difficulty;
        if (!value.is_string() || !difficultyFromName(value.as_string().str.c_str(), &difficulty)) {
            return "'difficulty' must be \"easy\", \"normal\", \"hard\" or \"arcade\"";
        }
        settings.difficulty = value.as_string().str;
    } else {
        return "unknown setting '" + key + "'";
    }
    return std::string();
}

}  // namespace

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
        std::istringstream stream(text);
        const Document document =
            toml::parse<toml::discard_comments, std::map, std::vector>(stream, fileName);
        for (const auto& [key, value] : document.as_table()) {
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
    const Document document(Document::table_type{
        {"fullscreen", settings.fullscreen},
        {"scale", settings.scale},
        {"integer_scale", settings.integerScale},
        {"filter", settings.smooth ? "smooth" : "nearest"},
        {"difficulty", settings.difficulty},
        {"muted", settings.muted},
        {"volume", settings.volume},
    });
    return "# Zorvane's settings, written by the game when they change.\n"
           "# scale: 0 fits the display; filter: \"nearest\" or \"smooth\";\n"
           "# difficulty: \"easy\", \"normal\", \"hard\" or \"arcade\"; volume: 0 to 100.\n" +
           toml::format(document);
}

bool saveSettings(const std::string& path, const Settings& settings, std::ostream& warnings) {
    std::string error;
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
