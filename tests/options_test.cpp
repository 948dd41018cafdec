// The command line: what each option sets, and how a wrong one ends the program.
#include "app/config/options.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "app/config/settings.h"
#include "tests/support/changed_settings.h"

namespace {

// What one run of parseOptions leaves: status is empty when the program is to go on, 0 after help
// or version and 2 after a mistake, with both streams captured as text.
struct Parsed {
    std::optional<int> status;
    Options options;
    std::string out;
    std::string err;
};

// Prepends the program's name as argv[0], as a real command line has it, so the cases list only
// the options themselves.
Parsed parse(const std::vector<const char*>& arguments) {
    std::vector<const char*> argv{"zorvane"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    Parsed parsed;
    std::ostringstream out;
    std::ostringstream err;
    parsed.status =
        parseOptions(static_cast<int>(argv.size()), argv.data(), parsed.options, out, err);
    parsed.out = out.str();
    parsed.err = err.str();
    return parsed;
}

// The settings a run gets from each command line, on top of a settings file whose every value
// differs from the defaults, so that both an option taking effect and one leaking show.
TEST(Options, EachOptionOverridesItsSettingOnly) {
    // classic and scoreServer keep their defaults here, so the cases for --classic and
    // --score-server show a change from the default rather than from the file.
    Settings file;
    file.fullScreen = true;
    file.scale = 3;
    file.integerScale = false;
    file.smooth = false;
    file.difficulty = "hard";
    file.muted = false;
    file.volume = 60;
    file.musicVolume = 70;
    struct Case {
        std::vector<const char*> arguments;
        Settings expected;
    };
    // Copies the file's settings and applies one change to the copy, so every expected value is
    // the file plus exactly what the case's options name.
    auto with = [&file](auto change) {
        Settings settings = file;
        change(settings);
        return settings;
    };
    // --fullscreen expects the file unchanged because the file already asks for full screen; the
    // last cases check that several options combine, mixing the separate and = forms.
    const Case cases[] = {
        {{}, file},
        {{"--windowed"}, with([](Settings& s) { s.fullScreen = false; })},
        {{"--fullscreen"}, file},
        {{"--scale", "2"}, with([](Settings& s) { s.scale = 2; })},
        {{"--scale=16"}, with([](Settings& s) { s.scale = 16; })},
        {{"--integer-scale"}, with([](Settings& s) { s.integerScale = true; })},
        {{"--smooth"}, with([](Settings& s) { s.smooth = true; })},
        {{"--difficulty", "arcade"}, with([](Settings& s) { s.difficulty = "arcade"; })},
        {{"--mute"}, with([](Settings& s) { s.muted = true; })},
        {{"--classic"}, with([](Settings& s) { s.classic = true; })},
        {{"--classic", "--difficulty", "easy"}, with([](Settings& s) {
             s.classic = true;
             s.difficulty = "easy";
         })},
        {{"--volume", "0"}, with([](Settings& s) { s.volume = 0; })},
        {{"--volume=100"}, with([](Settings& s) { s.volume = 100; })},
        {{"--mute", "--volume", "35"}, with([](Settings& s) {
             s.muted = true;
             s.volume = 35;
         })},
        {{"--music-volume", "0"}, with([](Settings& s) { s.musicVolume = 0; })},
        {{"--score-server", "http://127.0.0.1:8570"},
         with([](Settings& s) { s.scoreServer = "http://127.0.0.1:8570"; })},
        {{"--music-volume=100", "--volume", "20"}, with([](Settings& s) {
             s.musicVolume = 100;
             s.volume = 20;
         })},
        {{"--windowed", "--scale", "1", "--smooth", "--difficulty=easy"}, with([](Settings& s) {
             s.fullScreen = false;
             s.scale = 1;
             s.smooth = true;
             s.difficulty = "easy";
         })},
    };
    for (const Case& c : cases) {
        const Parsed parsed = parse(c.arguments);
        SCOPED_TRACE(c.arguments.empty() ? "(none)" : c.arguments[0]);
        ASSERT_FALSE(parsed.status.has_value()) << parsed.err;
        EXPECT_EQ(parsed.err, "");
        // applyTo lays the parsed options over the file's settings, and the result must match the
        // case's expected settings.
        expectSameSettings(parsed.options.applyTo(file), c.expected);
    }
}

// --headless is accepted here only together with a replay, and options may come in any order, with
// the value after = or as the next argument.
TEST(Options, RecordingAndReplay) {
    struct Case {
        std::vector<const char*> arguments;
        const char* record;
        const char* replay;
        bool headless;
    };
    const Case cases[] = {
        {{}, "", "", false},
        {{"--record", "game.replay"}, "game.replay", "", false},
        {{"--replay", "old.replay"}, "", "old.replay", false},
        {{"--replay", "old.replay", "--headless"}, "", "old.replay", true},
        {{"--headless", "--replay=x", "--scale", "2"}, "", "x", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.empty() ? "(none)" : c.arguments[0]);
        const Parsed parsed = parse(c.arguments);
        ASSERT_FALSE(parsed.status.has_value()) << parsed.err;
        EXPECT_EQ(parsed.options.recordPath, c.record);
        EXPECT_EQ(parsed.options.replayPath, c.replay);
        EXPECT_EQ(parsed.options.headless, c.headless);
    }
}

// Help and version end the run with status 0; help writes nothing to the error stream.
TEST(Options, HelpAndVersionPrintAndEndTheProgramWell) {
    const Parsed help = parse({"--help"});
    ASSERT_EQ(help.status, 0);
    EXPECT_EQ(help.err, "");
    for (const char* option :
         {"--fullscreen", "--windowed", "--scale", "--integer-scale", "--smooth", "--difficulty",
          "--record", "--replay", "--headless", "--mute", "--volume", "--classic", "--score-server",
          "--version", "settings.toml"}) {
        // Each option, and the settings file's name, must appear somewhere in the help text; the
        // check finds substrings, so it says nothing about order or layout.
        EXPECT_NE(help.out.find(option), std::string::npos) << option;
    }
    // The names the difficulty takes, as the game's table has them.
    EXPECT_NE(help.out.find("Pace of the game: easy, normal, hard or arcade"), std::string::npos);
    const Parsed version = parse({"--version"});
    ASSERT_EQ(version.status, 0);
    // rfind from position 0 tests that the version text begins with the program name and a space.
    EXPECT_EQ(version.out.rfind("zorvane ", 0), 0u) << version.out;
    EXPECT_EQ(version.out.back(), '\n');
}

// Numbers are taken in plain decimal digits only, as the manual writes them: no sign, no base, no
// spaces, no fraction, and a leading 0 is not octal.
TEST(Options, NumbersArePlainDecimal) {
    const struct {
        const char* value;
        // Scale and volume mark a refusal differently because 0 is a valid volume but not a valid
        // scale; 100 is thus refused for scale, which stops at 16, and kept for volume.
        int scale;   // 0: refused
        int volume;  // -1: refused
    } cases[] = {
        {"2", 2, 2},     {"16", 16, 16}, {"010", 10, 10}, {"0", 0, 0},
        {"100", 0, 100}, {"0x2", 0, -1}, {"+1", 0, -1},   {" 2", 0, -1},
        {"2 ", 0, -1},   {"-0", 0, -1},  {"2.0", 0, -1},  {"1e1", 0, -1},
        {"1_0", 0, -1},  {"", 0, -1},    {"0b1", 0, -1},  {"99999999999999999999", 0, -1},
        {"Ù¢", 0, -1},
    };
    // 010 reads as ten, not eight, and an over-long run of digits is refused rather than wrapped
    // or clipped.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("'") + c.value + "'");
        const Parsed scale = parse({"--scale", c.value});
        if (c.scale == 0) {
            EXPECT_EQ(scale.status, 2);
            // A refused number gives status 2 and an error starting with the program's name and
            // the option.
            EXPECT_EQ(scale.err.rfind("zorvane: --scale", 0), 0u) << scale.err;
        } else {
            ASSERT_FALSE(scale.status.has_value()) << scale.err;
            EXPECT_EQ(scale.options.scale, c.scale);
        }
        const Parsed volume = parse({"--volume", c.value});
        if (c.volume < 0) {
            EXPECT_EQ(volume.status, 2);
            EXPECT_EQ(volume.err.rfind("zorvane: --volume", 0), 0u) << volume.err;
        } else {
            ASSERT_FALSE(volume.status.has_value()) << volume.err;
            EXPECT_EQ(volume.options.volume, c.volume);
        }
    }
}

// Every mistake: exit status 2, nothing on standard output, one line naming the culprit and then
// the usage line.
TEST(Options, MistakesNameTheOptionAndShowTheUsage) {
    struct Case {
        std::vector<const char*> arguments;
        const char* named;
    };
    // A repeated --scale is a mistake even when each value is valid; of two conflicting switches
    // the expected name is --windowed in one pair and --smooth in the other; --re matches
    // whichever of --record and --replay is named; --headless without a replay is refused.
    const Case cases[] = {
        {{"--bogus"}, "--bogus"},
        {{"stray"}, "stray"},
        {{"--scale", "0"}, "--scale"},
        {{"--scale", "17"}, "--scale"},
        {{"--scale", "two"}, "--scale"},
        {{"--scale"}, "--scale"},
        {{"--scale", "2", "--scale", "3"}, "--scale"},
        {{"--difficulty", "wild"}, "--difficulty"},
        {{"--difficulty", "Easy"}, "--difficulty"},
        {{"--volume", "101"}, "--volume"},
        {{"--volume", "-1"}, "--volume"},
        {{"--volume", "loud"}, "--volume"},
        {{"--volume"}, "--volume"},
        {{"--music-volume", "101"}, "--music-volume"},
        {{"--music-volume", "-1"}, "--music-volume"},
        {{"--music-volume", "0x10"}, "--music-volume"},
        {{"--music-volume"}, "--music-volume"},
        {{"--score-server", ""}, "--score-server"},
        {{"--score-server", "scores.example.org"}, "--score-server"},
        {{"--score-server", "http://a b"}, "--score-server"},
        {{"--score-server"}, "--score-server"},
        {{"--mute=maybe"}, "--mute"},
        {{"--fullscreen", "--windowed"}, "--windowed"},
        {{"--smooth", "--integer-scale"}, "--smooth"},
        {{"--record"}, "--record"},
        {{"--record", ""}, "--record"},
        {{"--headless"}, "--headless"},
        {{"--record", "a", "--replay", "b"}, "--re"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments[0]);
        const Parsed parsed = parse(c.arguments);
        EXPECT_EQ(parsed.status, 2);
        EXPECT_EQ(parsed.out, "");
        // The error must hold at least one line break, or there would be no naming line and rest
        // to split it into.
        const size_t firstEnd = parsed.err.find('\n');
        ASSERT_NE(firstEnd, std::string::npos) << parsed.err;
        const std::string first = parsed.err.substr(0, firstEnd);
        const std::string rest = parsed.err.substr(firstEnd + 1);
        EXPECT_EQ(first.rfind("zorvane: ", 0), 0u) << first;
        EXPECT_NE(first.find(c.named), std::string::npos) << first;
        // The rest must begin with the usage line and hold exactly one newline, so the usage is a
        // single line and nothing follows it.
        EXPECT_EQ(rest.rfind("Usage: zorvane [OPTIONS]", 0), 0u) << rest;
        EXPECT_EQ(std::count(rest.begin(), rest.end(), '\n'), 1) << rest;
    }
}

}  // namespace
