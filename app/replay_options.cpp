/*
 * Parses the replay command line in one pass, then checks the combinations.
 */
#include "app/replay_options.h"

#include <cstring>

const char* const replayUsage =
    "usage: zorvane [--record FILE]\n"
    "       zorvane --replay FILE [--headless]\n";

bool parseReplayOptions(int argc, const char* const* argv, ReplayOptions* options,
                        std::string* error) {
    *options = ReplayOptions();
    // Starts at 1 to skip the program's name; an option given twice keeps its last file.
    for (int i = 1; i < argc; ++i) {
        const char* option = argv[i];
        std::string* path = nullptr;
        if (std::strcmp(option, "--record") == 0) {
            path = &options->recordPath;
        } else if (std::strcmp(option, "--replay") == 0) {
            path = &options->replayPath;
        } else if (std::strcmp(option, "--headless") == 0) {
            options->headless = true;
            continue;
        } else {
            *error = std::string("unknown option: ") + option;
            return false;
        }
        // The word after --record or --replay is taken as its file whatever it is: "--record
        // --headless" records to a file named --headless.
        if (i + 1 >= argc || argv[i + 1][0] == '\0') {
            *error = std::string(option) + " needs a file name";
            return false;
        }
        *path = argv[++i];
    }
    // Checked after the loop, so the order of the options does not matter.
    if (options->headless && options->replayPath.empty()) {
        *error = "--headless needs --replay FILE";
        return false;
    }
    if (!options->recordPath.empty() && !options->replayPath.empty()) {
        *error = "--record and --replay cannot go together";
        return false;
    }
    return true;
}
