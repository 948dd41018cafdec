// The desktop program: wiring and the frame loop, nothing else. It reads the command line and the
// settings, makes the session, opens the window and the sound, and each frame presents, routes
// the events, steps the session and does what its frame says.
#include <cstdio>
#include <iostream>
#include <string>

#include "app/config/options.h"
#include "app/config/player_settings.h"
#include "app/desktop_setup.h"
#include "app/display/display.h"
#include "app/display/video_system.h"
#include "app/frame_pacer.h"
#include "app/input/desktop_keys.h"
#include "app/input/event_pump.h"
#include "app/input/gamepad_router.h"
#include "app/online/score_sending.h"
#include "app/option_follower.h"
#include "app/sound/sound_player.h"
#include "platform/clock.h"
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
    // Without a device the sound stays silent, and the game plays exactly as it would with one.
    SoundPlayer sound;
    sound.start(settings.run.volume, settings.run.muted);
    sound.setMusicVolume(settings.run.musicVolume);
    GamepadRouter gamepads;
    ScoreSending sending(settings.run);  // finished games to the score server, when asked
    OptionFollower follower(session.frame().choices.options);
    DesktopKeys keys{session, display};
    FramePacer pacer(counterFrequency(), display.presentWaitsForDisplay());
    // The game draws straight into the display's memory (the window's own pixels where it can);
    // a window's pixels move when its size changes, so the memory is asked for before each step.
    int32_t framePitch = 0;
    session.drawScreenInto(display.framePixels(&framePitch), framePitch);

    for (const SessionFrame* frame = &session.frame();;) {
        display.present(*frame->screen, {&session});
        // Input is read before the tick, so that a key shows on the very next frame.
        const bool closed = pumpEvents(keys, replaying ? nullptr : &gamepads);
        session.drawScreenInto(display.framePixels(&framePitch), framePitch);
        frame = &session.step(counterNow());
        follower.follow(frame->choices.options, display, sound, session);
        if (frame->keep) settings.keep(frame->choices, std::cerr);
        sending.follow(*frame);
        sound.playFrame(frame->muted, frame->paused, *frame->events, frame->music);
        if (closed || frame->quit || frame->finished) break;
        sleepUntilCount(pacer.nextFrameStart(counterNow()));
    }

    const bool recorded = session.finishRecordingFile();
    settings.keep(session.frame().choices, std::cerr);
    return recorded && session.frame().divergedAt == 0 ? 0 : 1;
}
