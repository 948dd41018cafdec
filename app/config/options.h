// Options: what the command line asks of one run. Each is unset unless given, and a set one
// overrides the settings file for this run only (the file keeps the player's lasting choices).
//
// To add an option: a field here (std::optional, or a plain value with its default), one
// add_option / add_flag line in defineOptions (app/options.cpp), a row in the options table of
// tests/options_test.cpp, and a line in the README's options list. CLI11 checks the value and
// reports a bad one with the usage and exit status 2.
#pragma once

#include <iosfwd>
#include <optional>
#include <string>

struct Settings;

struct Options {
    std::optional<bool> fullScreen;          // --fullscreen / --windowed
    std::optional<int> scale;                // --scale N
    std::optional<bool> integerScale;        // --integer-scale
    std::optional<bool> smooth;              // --smooth
    std::optional<std::string> difficulty;   // --difficulty NAME
    std::optional<bool> classic;             // --classic
    std::optional<bool> muted;               // --mute
    std::optional<int> volume;               // --volume N
    std::optional<int> musicVolume;          // --music-volume N
    std::optional<std::string> scoreServer;  // --score-server URL

    // Recording and replay, for this run only.
    std::string recordPath;  // --record FILE; empty: nothing is recorded
    std::string replayPath;  // --replay FILE; empty: the player plays
    bool headless = false;   // --headless, with --replay only: no window, checksums checked

    // The settings for this run: the file's, with every option given on top.
    Settings applyTo(const Settings& settings) const;
};

// Reads the command line into options. Returns the exit status when the program should end at
// once: 0 after --help or --version (printed to out); 2 after an unknown option or a bad value,
// with a one-line error naming the option and the usage written to err. Returns nothing when the
// game should run.
std::optional<int> parseOptions(int argc, const char* const* argv, Options& options,
                                std::ostream& out, std::ostream& err);
