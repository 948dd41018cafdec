// Fuzzes the settings reader with arbitrary file contents: it must never crash, and it either
// accepts the text quietly with values in range, or refuses it with exactly one warning line
// that names the file and leaves every setting at its default.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

#include "session/difficulty.h"
#include "app/config/settings.h"

namespace {

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "settings fuzzer: %s\n", what);
    std::abort();
}

bool isDefault(const Settings& s) {
    const Settings d;
    return s.fullscreen == d.fullscreen && s.scale == d.scale && s.integerScale == d.integerScale &&
           s.smooth == d.smooth && s.difficulty == d.difficulty;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    Settings settings;
    settings.scale = 5;
    std::ostringstream warnings;
    const bool accepted = readSettings(text, "fuzz.toml", settings, warnings);
    const std::string warning = warnings.str();
    if (accepted) {
        if (!warning.empty()) fail("a warning for accepted settings");
        if (settings.scale < 0 || settings.scale > maxScale) fail("scale out of range");
        Difficulty difficulty;
        if (!difficultyFromName(settings.difficulty.c_str(), &difficulty)) {
            fail("unknown difficulty accepted");
        }
    } else {
        if (warning.rfind("zorvane: warning: fuzz.toml:", 0) != 0) fail("warning names no file");
        if (warning.find('\n') != warning.size() - 1) fail("warning is not one line");
        if (!isDefault(settings)) fail("refused settings are not the defaults");
    }
    return 0;
}
