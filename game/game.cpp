#include "game/game.h"

#include "game/star.h"
#include "render/canvas.h"
#include "render/sprite.h"

namespace {

constexpr uint32_t white = 0xFFFFFF;

// The background tile lives for the whole run, across restarts; it is made once by init.
Sprite* background = nullptr;

}  // namespace

Game::Game()
    : player(nullptr),
      starfield(nullptr),
      formation(nullptr),
      firstAlien(nullptr),
      screen(nullptr),
      started(false) {}

void Game::init() {
    starfield = new Star(screen, 0);
    if (background == nullptr) {
        background = new Sprite(new Canvas("assets/background.png"), 1);
    }
}

void Game::tick(float deltaMs) {
    const int32_t w = screen->width;
    const int32_t h = screen->height;

    // Tiles go column by column; black background pixels would keep the last frame's picture,
    // which is why the background has none.
    for (int32_t x = 0; x < w; x += background->frameWidth) {
        for (int32_t y = 0; y < h; y += background->frameHeight) {
            background->draw(x, y, screen);
        }
    }

    starfield->update(deltaMs);
    starfield->draw();

    if (!started) {
        screen->print("Press start", w / 2 - 25, h / 2, white);
    }
}

void Game::keyDown(int32_t scancode) {
    (void)scancode;
}

void Game::keyUp(int32_t scancode) {
    (void)scancode;
}

void Game::shutdown() {
    delete starfield;
    starfield = nullptr;
}
