// The desktop program: wiring, nothing else. It reads the command line and the settings, makes
// the session, opens the window and hands the frames to DesktopFrameLoop.
#include <cstdio>
#include <iostream>
#include <string>

#include "app/config/options.h"
#include "app/config/player_settings.h"
#include "app/desktop_frame_loop.h"
#include "app/desktop_setup.h"
#include "app/display/display.h"
#include "app/display/video_system.h"
#include "platform/console.h"
#include "platform/data_folder.h"
#include "records/replay.h"
#include "session/session.h"

namespace {

int failWith(const std::string& error, int status = 1) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return status;
}

}  // namespace

int main(int argc, char* argv[]) {
    openConsole();
    Options options;
    if (const std::optional<int> status = parseOptions(argc, argv, options, std::cout, std::cerr)) {
        return *status;
    }
    if (options.headless) return replayHeadless(options.replayPath.c_str());
    // A replay is read before any window opens, so that a bad file ends the program at once.
    const bool replaying = !options.replayPath.empty();
    Replay replay;
    std::string error;
    if (replaying && !readReplayFile(options.replayPath, &replay, &error)) return failWith(error);
    // A broken settings file is reported and left as it is; the game runs on the defaults.
    PlayerSettings settings;
    settings.load(options, std::cerr);
    Session session(desktopSetup(options, settings, replaying ? &replay : nullptr));
    if (!session.ready()) return failWith("Cannot allocate the screen");
    // A path that cannot be recorded to is found before the window opens, not after the game.
    if (!options.recordPath.empty() && !session.recordTo(options.recordPath, &error)) {
        return failWith(error, 2);
    }
    std::printf("application started.\n");

    VideoSystem video;
    Display display;
    if (!video.start(&error) ||
        !display.open(ProgramGame::screenWidth, ProgramGame::screenHeight, settings.run, &error)) {
        return failWith(error);
    }
    std::printf("display: %s\n", display.describe().c_str());
    // Where the pictures are read from; when nowhere has them, the first picture's error says
    // where it looked.
    findDataFolder();
    session.openScores(std::string());
    session.loadDemonstration();
    DesktopFrameLoop(session, display, settings, replaying).run();

    const bool recorded = session.finishRecordingFile();
    settings.keep(session.frame().choices, std::cerr);
    return recorded && session.frame().divergedAt == 0 ? 0 : 1;
}
