// The program's entry: the window, the frame loop that shows the screen canvas (with the scores
// over it) and hands each tick the frame time, the routing of keyboard events to the game, and the
// recording and replay of games.
#include <SDL.h>

#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

#include "app/difficulty.h"
#include "app/difficulty_menu.h"
#include "app/display_check.h"
#include "app/event_pump.h"
#include "app/frame_clock.h"
#include "app/frame_pacer.h"
#include "app/game_run.h"
#include "app/options.h"
#include "app/replay_player.h"
#include "app/score_keeper.h"
#include "app/score_overlay.h"
#include "app/settings.h"
#include "app/sound_player.h"
#include "app/version.h"
#include "app/window_fit.h"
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
constexpr int windowX = 100;
constexpr int windowY = 100;
constexpr int bytesPerPixel = 4;
// The game has always played the sequence of seed 1; a recording carries it.
constexpr unsigned gameSeed = 1;

int failWithSdlError(const char* what) {
    std::fprintf(stderr, "%s: %s\n", what, SDL_GetError());
    SDL_Quit();
    return 1;
}

// Vertical sync paces the loop only when the renderer really waits for a display of at most
// 60 Hz; a software renderer (as under a virtual X server) does not wait at all.
bool presentWaitsForDisplay(SDL_Renderer* renderer, SDL_Window* window) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) != 0) return false;
    if ((info.flags & SDL_RENDERER_PRESENTVSYNC) == 0) return false;
    if ((info.flags & SDL_RENDERER_SOFTWARE) != 0 || std::strcmp(info.name, "software") == 0) {
        return false;
    }
    SDL_DisplayMode mode;
    if (SDL_GetWindowDisplayMode(window, &mode) != 0) return false;
    return mode.refresh_rate >= 50 && mode.refresh_rate <= 60;
}

// Copies the screen canvas into the texture (one block when the rows line up, else row by row)
// and draws the scores over the copy, never over the game's own screen.
void showCanvas(const Canvas& screen, SDL_Texture* texture, ScoreOverlay& overlay,
                ScreenPhase shown, const ScoreKeeper& scores) {
    void* locked = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(texture, nullptr, &locked, &pitch) != 0 || locked == nullptr) return;
    const size_t rowBytes = static_cast<size_t>(screenWidth) * bytesPerPixel;
    if (pitch == screenWidth * bytesPerPixel) {
        std::memcpy(locked, screen.pixels, rowBytes * screenHeight);
    } else {
        for (int y = 0; y < screenHeight; ++y) {
            std::memcpy(static_cast<unsigned char*>(locked) + static_cast<size_t>(y) * pitch,
                        screen.pixels + static_cast<size_t>(y) * screenWidth, rowBytes);
        }
    }
    overlay.draw(static_cast<uint32_t*>(locked), screenWidth, screenHeight, pitch / bytesPerPixel,
                 shown, scores);
    SDL_UnlockTexture(texture);
}

// Keys go to the game (through the run, which records them) as before; on the title screen 1 to 4
// also choose the difficulty; M also toggles the sound.
struct KeysToGameAndSound {
    GameRun& run;
    DifficultyMenu& menu;
    SoundPlayer& sound;
    void keyDown(int32_t scancode) {
        sound.keyDown(scancode);
        menu.keyDown(scancode);
        run.keyDown(scancode);
    }
    void keyUp(int32_t scancode) {
        sound.keyUp(scancode);
        run.keyUp(scancode);
    }
};

// While a replay is shown the player's keys do not reach the game; M still toggles the sound and
// Escape still quits.
struct SoundKeysOnly {
    SoundPlayer& sound;
    void keyDown(int32_t scancode) { sound.keyDown(scancode); }
    void keyUp(int32_t scancode) { sound.keyUp(scancode); }
};

// Switches between the window and desktop full screen; the pointer hides in full screen.
struct FullScreenSwitch {
    SDL_Window* window;
    bool on;
    void toggle() {
        if (SDL_SetWindowFullscreen(window, on ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) return;
        on = !on;
        SDL_ShowCursor(on ? SDL_DISABLE : SDL_ENABLE);
    }
};

// F11 and Alt+Return switch full screen and do not reach the keys' target; the rest do.
template <typename KeyTarget>
struct WindowKeys {
    KeyTarget& target;
    FullScreenSwitch& fullScreen;
    void keyDown(int32_t scancode) {
        if (isFullscreenToggle(scancode, static_cast<uint16_t>(SDL_GetModState()))) {
            fullScreen.toggle();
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

    Canvas* screen = new Canvas(screenWidth, screenHeight);
    if (screen->pixels == nullptr) {
        std::fprintf(stderr, "Cannot allocate the screen\n");
        SDL_Quit();
        return 1;
    }
    screen->clear(0);
    screen->initCharset();

    // The first window is the largest whole multiple of the picture that fits the usable area
    // of the display, unless a scale was asked for.
    int scale = settings.scale;
    SDL_Rect usable;
    if (scale == 0) {
        scale = SDL_GetDisplayUsableBounds(0, &usable) == 0
                    ? largestFittingScale(usable.w, usable.h, screenWidth, screenHeight, maxScale)
                    : 1;
    }
    const int windowPosition = scale == 1 ? windowX : static_cast<int>(SDL_WINDOWPOS_CENTERED);
    const Uint32 windowFlags = SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI |
                               (settings.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    SDL_Window* window =
        SDL_CreateWindow("Zorvane", windowPosition, scale == 1 ? windowY : windowPosition,
                         screenWidth * scale, screenHeight * scale, windowFlags);
    if (window == nullptr) return failWithSdlError("Cannot create the window");
    setFatalErrorOwner(window);
    if (settings.fullscreen) SDL_ShowCursor(SDL_DISABLE);
    // Read when the texture is created: sharp pixels unless smooth scaling was asked for.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, settings.smooth ? "linear" : "nearest");

    SDL_Renderer* renderer =
        SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (renderer == nullptr) renderer = SDL_CreateRenderer(window, -1, 0);
    if (renderer == nullptr) return failWithSdlError("Cannot create a renderer");
    // The renderer scales the picture to the drawable area (in pixels, so high-DPI displays
    // count their real pixels), keeps its shape and leaves black bars where the shapes differ.
    SDL_RenderSetLogicalSize(renderer, screenWidth, screenHeight);
    SDL_RenderSetIntegerScale(renderer, settings.integerScale ? SDL_TRUE : SDL_FALSE);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, SDL_ALPHA_OPAQUE);

    SDL_Texture* texture = SDL_CreateTexture(
        renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, screenWidth, screenHeight);
    if (texture == nullptr) return failWithSdlError("Cannot create the screen texture");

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
    ReplayPlayer player(&replay);
    ScoreKeeper scores;
    scores.open(std::string(), !replaying);
    ScoreOverlay overlay;
    KeysToGameAndSound gameKeys{run, difficultyMenu, sound};
    SoundKeysOnly replayKeys{sound};
    FullScreenSwitch fullScreen{window, settings.fullscreen};
    WindowKeys<KeysToGameAndSound> keys{gameKeys, fullScreen};
    WindowKeys<SoundKeysOnly> soundKeys{replayKeys, fullScreen};

    FramePacer pacer(counterFrequency(), presentWaitsForDisplay(renderer, window));
    FrameClock frameClock(counterFrequency());
    bool quit = false;

    while (!quit) {
        showCanvas(*screen, texture, overlay, run.shown, scores);
        SDL_RenderClear(renderer);
        SDL_RenderCopy(renderer, texture, nullptr, nullptr);
        SDL_RenderPresent(renderer);

        if (replaying) {
            player.step(run);
            if (player.divergedAt == player.nextFrame) {
                std::fprintf(stderr, "Replay diverged at frame %zu\n", player.nextFrame);
            }
            quit = pumpEvents(soundKeys) || player.finished();
        } else {
            // The game's timers run on the frame time: from the previous tick's start to this
            // one's.
            run.tick(frameClock.frameMs(counterNow()));
            difficultyMenu.drawOver(*screen);

            quit = pumpEvents(keys);
        }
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
        if (fullScreen.on != settings.fullscreen) kept.fullscreen = fullScreen.on;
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
    setFatalErrorOwner(nullptr);
    SDL_DestroyTexture(texture);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return status;
}
