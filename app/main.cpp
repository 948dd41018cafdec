// The program's entry: the window, the frame loop that shows the screen canvas and times each
// tick, and the routing of keyboard events to the game.
#include <SDL.h>

#include <cstdio>
#include <cstring>

#include "app/event_pump.h"
#include "app/frame_pacer.h"
#include "app/sound_player.h"
#include "game/game.h"
#include "game/game_event_queue.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/data_folder.h"
#include "platform/fatal_error.h"
#include "render/canvas.h"

namespace {

constexpr int screenWidth = 800;
constexpr int screenHeight = 600;
constexpr int windowX = 100;
constexpr int windowY = 100;
constexpr int bytesPerPixel = 4;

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

// Copies the screen canvas into the texture: one block when the rows line up, else row by row.
void showCanvas(const Canvas& screen, SDL_Texture* texture) {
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
    SDL_UnlockTexture(texture);
}

// Keys go to the game as before; M also toggles the sound.
struct KeysToGameAndSound {
    Game& game;
    SoundPlayer& sound;
    void keyDown(int32_t scancode) {
        sound.keyDown(scancode);
        game.keyDown(scancode);
    }
    void keyUp(int32_t scancode) {
        sound.keyUp(scancode);
        game.keyUp(scancode);
    }
};

}  // namespace

int main(int argc, char* argv[]) {
    (void)argc;
    (void)argv;
    openConsole();
    std::printf("application started.\n");

    if (SDL_Init(SDL_INIT_VIDEO) != 0) return failWithSdlError("Cannot start SDL video");

    Canvas* screen = new Canvas(screenWidth, screenHeight);
    if (screen->pixels == nullptr) {
        std::fprintf(stderr, "Cannot allocate the screen\n");
        SDL_Quit();
        return 1;
    }
    screen->clear(0);
    screen->initCharset();

    SDL_Window* window =
        SDL_CreateWindow("Zorvane", windowX, windowY, screenWidth, screenHeight, SDL_WINDOW_SHOWN);
    if (window == nullptr) return failWithSdlError("Cannot create the window");
    setFatalErrorOwner(window);

    SDL_Renderer* renderer =
        SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (renderer == nullptr) renderer = SDL_CreateRenderer(window, -1, 0);
    if (renderer == nullptr) return failWithSdlError("Cannot create a renderer");

    SDL_Texture* texture = SDL_CreateTexture(
        renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, screenWidth, screenHeight);
    if (texture == nullptr) return failWithSdlError("Cannot create the screen texture");

    // Where the pictures are read from; when nowhere has them, the first picture's error says
    // where it looked.
    findDataFolder();
    Game* game = new Game();
    game->screen = screen;
    // Without a device the game has no listener and plays exactly as it would silently.
    SoundPlayer sound;
    GameEventQueue events;
    if (sound.start(SoundPlayer::maxVolume, false)) game->events = &events;
    KeysToGameAndSound keys{*game, sound};

    FramePacer pacer(counterFrequency(), presentWaitsForDisplay(renderer, window));
    bool firstFrame = true;
    double lastTickMs = 0.0;
    bool quit = false;

    while (!quit) {
        showCanvas(*screen, texture);
        SDL_RenderCopy(renderer, texture, nullptr, nullptr);
        SDL_RenderPresent(renderer);

        if (firstFrame) {
            game->init();
            firstFrame = false;
        }

        // Only the tick is timed: presenting, init and the events fall outside the span.
        const int64_t frequency = counterFrequency();
        const int64_t t0 = counterNow();
        game->tick(static_cast<float>(lastTickMs));
        const int64_t t1 = counterNow();
        lastTickMs = static_cast<double>(t1 - t0) / static_cast<double>(frequency / 1000);

        quit = pumpEvents(keys);
        sound.playEvents(events);

        if (!quit) sleepUntilCount(pacer.nextFrameStart(counterNow()));
    }

    game->shutdown();
    sound.stop();
    // The screen, the game and the window live until the process ends; SDL_Quit releases the
    // window, renderer and texture.
    SDL_Quit();
    return 0;
}
