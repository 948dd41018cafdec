/*
 * Builds a CLI11 parser for every option and reads the arguments into an Options value whose
 * fields stay unset unless given. parseOptions fills a fresh Options and copies it to the caller
 * only when parsing succeeds, so help, version or a refused argument leave the caller's options as
 * they were. Those cases end the run with an exit status; otherwise Options::applyTo lays each
 * given field over the settings read from the file.
 */
#include "app/config/options.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <ostream>

#include "app/config/settings.h"
#include "app/version.h"
#include "session/difficulty.h"

namespace {

const char* const programName = "zorvane";

// CLI11 takes an empty return as a pass and any other string as the error text. An empty file name
// would look the same as no --record or --replay at all, so it is refused here.
const CLI::Validator notEmpty(
    [](const std::string& value) { return value.empty() ? "needs a file name" : std::string(); },
    "", "not empty");

// Digits enough for any value an option takes, few enough that every such number fits an int.
constexpr size_t maxDigits = 9;

// A whole number from low to high in plain decimal digits. CLI11's own reading of numbers would
// also take a sign, a base prefix (0x2) and spaces around the digits, and read a leading 0 as
// octal; the options take their numbers as the manual writes them.
CLI::Validator decimalIn(int low, int high) {
    // Example with decimalIn(0, 100): "50" passes, and so does "050", read as 50. "+50", " 50",
    // "0x2", "" and "101" are refused, each with the bounds and the value echoed back.
    return CLI::Validator(
        [low, high](const std::string& value) {
            // The digit and length checks run before stoi. stoi therefore only ever sees one to
            // nine digits, under 1,000,000,000, and cannot throw out_of_range or invalid_argument.
            const bool digits = !value.empty() && value.size() <= maxDigits &&
                                std::all_of(value.begin(), value.end(),
                                            [](char c) { return c >= '0' && c <= '9'; });
            if (digits && std::stoi(value) >= low && std::stoi(value) <= high) return std::string();
            // A refusal here reaches parseOptions as a CLI11 parse error, which ends the run with
            // status 2.
            return "needs a whole number from " + std::to_string(low) + " to " +
                   std::to_string(high) + ", not '" + value + "'";
        },
        "INT in [" + std::to_string(low) + " - " + std::to_string(high) + "]", "decimal");
}

// Every option of the program, one statement each.
void defineOptions(CLI::App& app, Options& options) {
    CLI::Option* fullScreen = app.add_flag_callback(
        "--fullscreen", [&options] { options.fullScreen = true; }, "Start in full screen");
    CLI::Option* windowed = app.add_flag_callback(
        "--windowed", [&options] { options.fullScreen = false; }, "Start in a window");
    // Both flags write the same field, so giving both is a parse error instead of letting the
    // later one win.
    fullScreen->excludes(windowed);

    // The value arrives as a string and is converted only after decimalIn has checked it. That
    // check is what keeps this stoi within 1 to maxScale.
    app.add_option_function<std::string>(
           "--scale", [&options](const std::string& scale) { options.scale = std::stoi(scale); },
           "Open the window at N times 800x600 (default: the largest that fits)")
        ->type_name("N")
        ->check(decimalIn(1, maxScale));

    CLI::Option* integerScale = app.add_flag_callback(
        "--integer-scale", [&options] { options.integerScale = true; },
        "Scale the picture by whole multiples only");
    CLI::Option* smooth = app.add_flag_callback(
        "--smooth", [&options] { options.smooth = true; },
        "Filter the scaled picture instead of keeping its pixels sharp");
    // Whole-multiple scaling and filtering are exclusive here: --integer-scale with --smooth is a
    // parse error.
    integerScale->excludes(smooth);

    // The help text and IsMember both take difficultyNames(), so the names listed are exactly the
    // names accepted.
    app.add_option_function<std::string>(
           "--difficulty", [&options](const std::string& name) { options.difficulty = name; },
           "Pace of the game: " + listOfNames(difficultyNames(), ""))
        ->type_name("NAME")
        ->check(CLI::IsMember(difficultyNames()));
    app.add_flag_callback(
        "--classic", [&options] { options.classic = true; },
        "Play the classic game: one formation, three ships, no waves, its own high scores");

    app.add_flag_callback(
        "--mute", [&options] { options.muted = true; },
        "Start with the sound off (M in the game turns it on)");
    // Both volumes share the range 0 to volumeLimit, checked the same way before the callback
    // converts them.
    app.add_option_function<std::string>(
           "--volume",
           [&options](const std::string& volume) { options.volume = std::stoi(volume); },
           "Sound volume from 0 (silent) to 100 (the default)")
        ->type_name("N")
        ->check(decimalIn(0, PlayerOptions::volumeLimit));
    app.add_option_function<std::string>(
           "--music-volume",
           [&options](const std::string& volume) { options.musicVolume = std::stoi(volume); },
           "Music volume from 0 (silent) to 100 (the default), apart from the sound's")
        ->type_name("N")
        ->check(decimalIn(0, PlayerOptions::volumeLimit));

    app.add_option_function<std::string>(
           "--score-server",
           [&options](const std::string& address) { options.scoreServer = address; },
           "Send finished games to the score server at URL (http://... or https://), when "
           "sending scores is on")
        ->type_name("URL")
        ->check(CLI::Validator(
            [](const std::string& value) {
                // isServerAddress passes an empty string, since an empty address in the file means
                // no server. The extra empty test is what refuses --score-server "" on the command
                // line.
                return isServerAddress(value) && !value.empty()
                           ? std::string()
                           : "needs an address starting http:// or https://, not '" + value + "'";
            },
            "", "address"));

    // Record and replay bind straight to plain strings, where empty already means not given.
    CLI::Option* record = app.add_option("--record", options.recordPath,
                                         "Record the game played into FILE, to replay it later")
                              ->type_name("FILE")
                              ->check(notEmpty);
    CLI::Option* replay =
        app.add_option("--replay", options.replayPath, "Show the game recorded in FILE")
            ->type_name("FILE")
            ->check(notEmpty);
    // Recording and replaying in one run is refused, and --headless is a parse error unless
    // --replay is also given.
    record->excludes(replay);
    app.add_flag("--headless", options.headless,
                 "With --replay: replay without a window, checking the recorded checksums")
        ->needs(replay);
}

}  // namespace

// Only the optionals that were given replace the file's values. For example, --scale 2 over a file
// with scale 0 yields 2, while the file's volume stands. The record, replay and headless fields do
// not touch Settings.
Settings Options::applyTo(const Settings& settings) const {
    Settings result = settings;
    if (fullScreen) result.fullScreen = *fullScreen;
    if (scale) result.scale = *scale;
    if (integerScale) result.integerScale = *integerScale;
    if (smooth) result.smooth = *smooth;
    if (difficulty) result.difficulty = *difficulty;
    if (classic) result.classic = *classic;
    if (muted) result.muted = *muted;
    if (volume) result.volume = *volume;
    if (musicVolume) result.musicVolume = *musicVolume;
    if (scoreServer) result.scoreServer = *scoreServer;
    return result;
}

std::optional<int> parseOptions(int argc, const char* const* argv, Options& options,
                                std::ostream& out, std::ostream& err) {
    CLI::App app("Zorvane, an arcade shooter.", programName);
    // CLI11 reports --version by throwing CallForVersion carrying this text, which is caught
    // below.
    app.set_version_flag("--version", std::string(programName) + " " + zorvaneVersion);
    app.footer(
        "Settings are read from $XDG_CONFIG_HOME/zorvane/settings.toml\n"
        "(~/.config/zorvane/settings.toml by default); options override them.");
    // Parsing goes into a local copy; the caller's options are assigned only at the end, after a
    // clean parse.
    Options parsed;
    defineOptions(app, parsed);
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        // CLI11 signals --help by throwing; the help goes to out and the run ends with status 0.
        out << app.help();
        return 0;
    } catch (const CLI::CallForVersion& version) {
        out << version.what() << '\n';
        return 0;
    } catch (const CLI::ParseError& error) {
        // Every other ParseError, including a validator's refusal or an excluded pair, goes to err
        // with a usage hint.
        err << programName << ": " << error.what() << '\n'
            << "Usage: " << programName << " [OPTIONS]  (" << programName
            << " --help lists them)\n";
        return 2;
    }
    options = parsed;
    // No status tells the caller to go on and run the game.
    return std::nullopt;
}
