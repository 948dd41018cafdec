// The desktop program: reads the command line and the settings, opens the window and the sound,
// and runs the frame loop (present, read the input, step the session, play the sounds and the
// music, wait for the next frame). Everything around the game that needs no SDL is the session's.
#include <pwd.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

#include "app/config/options.h"
#include "app/config/player_settings.h"
#include "app/display/display.h"
#include "app/display/video_system.h"
#include "app/frame_pacer.h"
#include "app/input/desktop_keys.h"
#include "app/input/event_pump.h"
#include "app/input/gamepad_router.h"
#include "app/option_follower.h"
#include "app/sound/sound_player.h"
#include "app/version.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/data_folder.h"
#include "records/replay.h"
#include "session/session.h"

namespace {

// The name offered first on the score table: the last one entered, or else the first letters of
// the login name.
std::string offeredName(const Settings& settings) {
    if (!settings.playerName.empty()) return settings.playerName;
    const char* login = std::getenv("USER");
    if (login == nullptr || *login == '\0') {
        const passwd* entry = getpwuid(getuid());
        login = entry != nullptr ? entry->pw_name : nullptr;
    }
    return login != nullptr ? NameEntry::fromLogin(login) : std::string();
}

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
    PlayerSettings playerSettings;
    playerSettings.load(options, std::cerr);
    const Settings& settings = playerSettings.run;
    Difficulty firstDifficulty = defaultDifficulty;
    difficultyFromName(settings.difficulty.c_str(), &firstDifficulty);
    Session session(firstDifficulty, !options.recordPath.empty(), replaying ? &replay : nullptr,
                    settings.muted, counterFrequency());
    if (!session.program.ready()) return failWith("Cannot allocate the screen");
    session.options = playerSettings.playerOptions();
    session.menuOverlay.values.keyName = [](int32_t code) {
        return SDL_GetScancodeName(static_cast<SDL_Scancode>(code));
    };
    session.menuOverlay.values.buttonName = [](int32_t code) {
        return SDL_GameControllerGetStringForButton(static_cast<SDL_GameControllerButton>(code));
    };
    session.recording.programVersion = zorvaneVersion;
    session.titleOverlay.version = zorvaneVersion;
    session.playerName = offeredName(settings);
    // A path that cannot be recorded to is found before the window opens, not after the game.
    if (!options.recordPath.empty() && !session.recordTo(options.recordPath, &error)) {
        return failWith(error, 2);
    }
    std::printf("application started.\n");

    VideoSystem video;
    Display display;
    if (!video.start(&error) ||
        !display.open(ProgramGame::screenWidth, ProgramGame::screenHeight, settings, &error)) {
        return failWith(error);
    }
    std::printf("display: %s\n", display.describe().c_str());
    // Where the pictures are read from; when nowhere has them, the first picture's error says
    // where it looked.
    findDataFolder();
    session.scores.open(std::string(), !replaying);
    if (!replaying) session.attract.load();
    // Without a device the sound stays silent, and the game plays exactly as it would with one.
    SoundPlayer sound;
    sound.start(settings.volume, settings.muted);
    sound.setMusicVolume(settings.musicVolume);
    // Pads plugged in before the start arrive as plugged in with the first events; Start resumes
    // a paused game, whatever paused it.
    GamepadRouter gamepads(&session.program.game);
    gamepads.paused = &session.pause.paused;
    gamepads.buttons = &session.options.pad;
    gamepads.keys = &session.options.keys;
    OptionFollower follower(session.options);
    DesktopKeys keys{session, display};
    FramePacer pacer(counterFrequency(), display.presentWaitsForDisplay());
    // The game draws straight into the display's memory (the window's own pixels where it can);
    // a window's pixels move when its size changes, so the memory is asked for before each step.
    int32_t framePitch = 0;
    session.drawScreenInto(display.framePixels(&framePitch), framePitch);

    for (bool quit = false; !quit;) {
        display.present(session.screen(), {&session});
        // Input is read before the tick, so that a key shows on the very next frame.
        bool focusLost = false;
        quit = pumpEvents(keys, &focusLost, replaying ? nullptr : &gamepads);
        if (focusLost) session.focusLost();
        session.drawScreenInto(display.framePixels(&framePitch), framePitch);
        session.step(counterNow());
        quit = quit || session.finished() || session.quitAsked;
        follower.follow(session, display, sound, playerSettings);
        sound.playFrame(session.muted, session.pause.paused, session.program.events,
                        session.music.cue);
        if (!quit) sleepUntilCount(pacer.nextFrameStart(counterNow()));
    }

    const bool recorded = session.finishRecordingFile();
    session.options.fullScreen = display.fullScreen;
    playerSettings.keep(lastingChoices(session, replaying), std::cerr);
    return recorded && !(replaying && session.player.divergedAt != 0) ? 0 : 1;
}
