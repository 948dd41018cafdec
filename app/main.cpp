// The program's entry: the frame loop that shows the screen canvas on the display (with the scores
// over it) and hands each tick the frame time, the routing of keyboard events to the game, and the
// recording and replay of games.
#include <SDL.h>

#include <cstdio>
#include <iostream>
#include <string>

#include "session/difficulty.h"
#include "session/difficulty_menu.h"
#include "app/display/display.h"
#include "app/display/display_check.h"
#include "app/input/event_pump.h"
#include "session/frame_clock.h"
#include "app/frame_pacer.h"
#include "session/game_run.h"
#include "app/input/gamepad_router.h"
#include "app/config/options.h"
#include "session/pause_control.h"
#include "session/pause_overlay.h"
#include "session/replay_player.h"
#include "session/score_keeper.h"
#include "session/score_overlay.h"
#include "app/config/settings.h"
#include "app/sound/sound_player.h"
#include "app/version.h"
#include "app/display/window_fit.h"
#include "game/game.h"
#include "game/game_event_queue.h"
#include "game/player_ship.h"
#include "platform/atomic_file.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/data_folder.h"
#include "platform/fatal_error.h"
#include "platform/random.h"
#include "records/replay.h"
#include "render/canvas.h"

namespace {

constexpr int screenWidth = 800;
constexpr int screenHeight = 600;
// The game has always played the sequence of seed 1; a recording carries it.
constexpr unsigned gameSeed = 1;

int failWithSdlError(const char* what) {
    std::fprintf(stderr, "%s: %s\n", what, SDL_GetError());
    SDL_Quit();
    return 1;
}

// The scores over the frame, for the screen the run shows.
class ScoresOverFrame : public FrameOverlay {
public:
    ScoresOverFrame(ScoreOverlay& overlay, const GameRun& run, const ScoreKeeper& scores)
        : overlay(overlay), run(run), scores(scores) {}
    void draw(uint32_t* pixels, int32_t width, int32_t height, int32_t pitch) override {
        overlay.draw(pixels, width, height, pitch, run.shown, scores);
    }

private:
    ScoreOverlay& overlay;
    const GameRun& run;
    const ScoreKeeper& scores;
};

// Keys go to the game (through the run, which records them) as before; on the title screen 1 to 4
// also choose the difficulty; M also toggles the sound; P and Pause pause play, and while paused
// the game gets only the releases the pause lets through.
struct KeysToGameAndSound {
    GameRun& run;
    DifficultyMenu& menu;
    SoundPlayer& sound;
    PauseControl& pause;
    void keyDown(int32_t scancode) {
        sound.keyDown(scancode);
        if (pause.keyDown(scancode, phaseOf(*run.game))) return;
        menu.keyDown(scancode);
        run.keyDown(scancode);
    }
    void keyUp(int32_t scancode) {
        sound.keyUp(scancode);
        if (!pause.keyUp(scancode)) run.keyUp(scancode);
    }
};

// While a replay is shown the player's keys do not reach the game; M still toggles the sound,
// Escape still quits, and P and Pause pause the showing on any screen.
struct ReplayKeys {
    SoundPlayer& sound;
    PauseControl& pause;
    void keyDown(int32_t scancode) {
        sound.keyDown(scancode);
        pause.keyDown(scancode, ScreenPhase::Play);
    }
    void keyUp(int32_t scancode) {
        sound.keyUp(scancode);
        pause.keyUp(scancode);
    }
};

// F11 and Alt+Return switch full screen and do not reach the keys' target; the rest do.
template <typename KeyTarget>
struct WindowKeys {
    KeyTarget& target;
    Display& display;
    void keyDown(int32_t scancode) {
        if (isFullscreenToggle(scancode, static_cast<uint16_t>(SDL_GetModState()))) {
            display.toggleFullScreen();
            return;
        }
        target.keyDown(scancode);
    }
    void keyUp(int32_t scancode) {
        if (scancode != SDL_SCANCODE_F11) target.keyUp(scancode);
    }
};

}  // namespace

int main(int argc, char* argv[]) {
    openConsole();
    Options options;
    if (const std::optional<int> status = parseOptions(argc, argv, options, std::cout, std::cerr)) {
        return *status;
    }
    if (options.headless) {
        setFatalErrorBoxAllowed(false);
        findDataFolder();
        return replayHeadless(options.replayPath.c_str());
    }
    // A replay is read before any window opens, so that a bad file ends the program at once.
    const bool replaying = !options.replayPath.empty();
    Replay replay;
    std::string replayError;
    if (replaying && !readReplayFile(options.replayPath, &replay, &replayError)) {
        std::fprintf(stderr, "%s\n", replayError.c_str());
        return 1;
    }
    // A broken settings file is reported and left as it is; the game runs on the defaults.
    const std::string settingsFile = settingsPath();
    Settings saved;
    const bool settingsKept = !settingsFile.empty() && loadSettings(settingsFile, saved, std::cerr);
    const Settings settings = options.applyTo(saved);
    std::printf("application started.\n");

    if (SDL_Init(SDL_INIT_VIDEO) != 0) return failWithSdlError("Cannot start SDL video");
    std::string noDisplay;
    if (!videoDriverShowsWindows(&noDisplay)) {
        std::fprintf(stderr, "No display: %s\n", noDisplay.c_str());
        SDL_Quit();
        return 1;
    }
    // Gamepads are welcome, not needed: without them the keyboard alone plays.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        std::fprintf(stderr, "No gamepads: %s\n", SDL_GetError());
    }

    Canvas* screen = new Canvas(screenWidth, screenHeight);
    if (screen->pixels == nullptr) {
        std::fprintf(stderr, "Cannot allocate the screen\n");
        SDL_Quit();
        return 1;
    }
    screen->clear(0);
    screen->initCharset();

    Display display;
    std::string displayError;
    if (!display.open(screenWidth, screenHeight, settings, &displayError)) {
        std::fprintf(stderr, "%s\n", displayError.c_str());
        SDL_Quit();
        return 1;
    }
    std::printf("display: %s\n", display.describe().c_str());

    // Where the pictures are read from; when nowhere has them, the first picture's error says
    // where it looked.
    findDataFolder();
    Game* game = new Game();
    game->screen = screen;
    // The settings' difficulty (or --difficulty) is the title screen's first choice.
    Difficulty firstDifficulty = defaultDifficulty;
    difficultyFromName(settings.difficulty.c_str(), &firstDifficulty);
    DifficultyMenu difficultyMenu(game, firstDifficulty);
    // A replay plays at the pace it was recorded with, under its difficulty's name.
    if (replaying) {
        for (Difficulty difficulty : allDifficulties) {
            if (difficultyPace(difficulty) == replay.pace) difficultyMenu.choose(difficulty);
        }
        game->alienPace = replay.pace;
    }
    // Without a device the game has no listener and plays exactly as it would silently.
    SoundPlayer sound;
    GameEventQueue events;
    if (sound.start(settings.volume, settings.muted)) game->events = &events;
    seedRandom(replaying ? replay.seed : gameSeed);

    Replay recording;
    recording.programVersion = zorvaneVersion;
    recording.seed = gameSeed;
    recording.pace = game->alienPace;
    GameRun run(game, options.recordPath.empty() ? nullptr : &recording);
    // Pads plugged in before the start arrive as plugged in with the first events.
    GamepadRouter gamepads(game);
    ReplayPlayer player(&replay);
    ScoreKeeper scores;
    scores.open(std::string(), !replaying);
    ScoreOverlay overlay;
    PauseControl pause;
    PauseOverlay pauseOverlay;
    // Start resumes a paused game, whatever paused it.
    gamepads.paused = &pause.paused;
    KeysToGameAndSound gameKeys{run, difficultyMenu, sound, pause};
    ReplayKeys replayKeys{sound, pause};
    ScoresOverFrame scoresOverFrame(overlay, run, scores);
    WindowKeys<KeysToGameAndSound> keys{gameKeys, display};
    WindowKeys<ReplayKeys> keysWhileReplaying{replayKeys, display};

    FramePacer pacer(counterFrequency(), display.presentWaitsForDisplay());
    FrameClock frameClock(counterFrequency());
    bool quit = false;

    while (!quit) {
        // A paused game's frame is shown dimmed under "PAUSED".
        if (pause.paused) {
            display.present(*screen, {&scoresOverFrame, &pauseOverlay});
        } else {
            display.present(*screen, {&scoresOverFrame});
        }

        if (replaying) {
            if (!pause.paused) {
                player.step(run);
                if (player.divergedAt == player.nextFrame) {
                    std::fprintf(stderr, "Replay diverged at frame %zu\n", player.nextFrame);
                }
            }
            quit = pumpEvents(keysWhileReplaying) || player.finished();
        } else {
            // The game's timers run on the frame time: from the previous tick's start to this
            // one's. A paused game is not ticked.
            pause.step(run, frameClock, counterNow());
            difficultyMenu.drawOver(*screen);

            bool focusLost = false;
            quit = pumpEvents(keys, &focusLost, &gamepads);
            if (focusLost) pause.focusLost(phaseOf(*game));
        }
        sound.setPaused(pause.paused);
        if (run.gameJustEnded) {
            scores.gameEnded(game->player->score, difficultyName(difficultyMenu.chosen),
                             run.secondsPlayed());
        }
        sound.playEvents(events);

        if (!quit) sleepUntilCount(pacer.nextFrameStart(counterNow()));
    }

    int status = 0;
    if (!options.recordPath.empty()) {
        std::string error;
        // The pace chosen on the title screen held for every game played.
        recording.pace = game->alienPace;
        if (writeFileAtomically(options.recordPath, recording.serialise(), &error)) {
            std::printf("Recorded %zu frames to %s\n", recording.frames.size(),
                        options.recordPath.c_str());
        } else {
            std::fprintf(stderr, "Cannot save the recording: %s\n", error.c_str());
            status = 1;
        }
    }
    if (replaying && player.divergedAt != 0) status = 1;

    game->shutdown();
    // What the player changes while playing is a lasting choice (options last for one run): full
    // screen, the difficulty chosen on the title screen, muting with M. It is kept in the file,
    // unless the file is broken and must be left as it is.
    if (settingsKept) {
        Settings kept = saved;
        if (display.fullScreen != settings.fullscreen) kept.fullscreen = display.fullScreen;
        const std::string chosenDifficulty = difficultyName(difficultyMenu.chosen);
        if (!replaying && chosenDifficulty != settings.difficulty) {
            kept.difficulty = chosenDifficulty;
        }
        if (sound.muted != settings.muted) kept.muted = sound.muted;
        if (formatSettings(kept) != formatSettings(saved)) {
            saveSettings(settingsFile, kept, std::cerr);
        }
    }
    sound.stop();
    // Everything is released on the way out, so that a leak checker sees a clean exit.
    delete game;
    delete screen;
    gamepads.closeAll();
    display.close();
    SDL_Quit();
    return status;
}
