#include "game/game.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "game/alien.h"
#include "game/formation.h"
#include "game/keys.h"
#include "game/player_ship.h"
#include "game/star.h"
#include "render/canvas.h"
#include "render/sprite.h"

namespace {

constexpr uint32_t white = 0xFFFFFF;
// Text positions. The screens' messages are placed from the screen's centre. The heads-up display
// has a label and a number in each half of the top edge: the lives' label just off the left edge,
// the score's at the middle, each number this far into its half.
constexpr int32_t messageLeftOfCentre = 25;
constexpr int32_t restartLeftOfCentre = 60;
constexpr int32_t gameOverBelowCentre = 20;
constexpr int32_t hudMargin = 2;
constexpr int32_t hudNumberInset = 50;

// The background tile lives for the whole run, across restarts; it is made once by init.
Sprite* background = nullptr;

}  // namespace

Game::Game()
    : player(nullptr),
      starfield(nullptr),
      formation(nullptr),
      firstAlien(nullptr),
      screen(nullptr),
      started(false),
      events(nullptr),
      alienPace(1.0f),
      wavesEnabled(false),
      wave(1),
      waveBreakMs(0.0f),
      waveBonus(0),
      nextExtraLife(firstExtraLife) {}

void Game::init() {
    starfield = new Star(screen, 0);
    if (background == nullptr) {
        background = new Sprite(new Canvas("assets/background.png"), 1);
    }
}

void Game::tick(float deltaMs) {
    // A frame time that is not a finite, non-negative number would carry NaN or infinity into
    // every position: such a frame is taken as no time at all.
    if (!std::isfinite(deltaMs) || deltaMs < 0.0f) deltaMs = 0.0f;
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
        screen->print("Press start", w / 2 - messageLeftOfCentre, h / 2, white);
    } else if (player->lives() > 0) {
        firstAlien->updateAll(deltaMs, wavesEnabled ? wavePace() : alienPace);
        firstAlien->drawAll();
        player->update(deltaMs);
        player->draw();
        if (wavesEnabled) {
            stepWaves(deltaMs);
        } else {
            drawHud();
        }
    } else {
        // The aliens and the ship stand still, unseen, until Return restarts.
        screen->print("Game Over", w / 2 - messageLeftOfCentre, h / 2 + gameOverBelowCentre, white);
        screen->print("Press enter to restart", w / 2 - restartLeftOfCentre, h / 2, white);
    }
}

void Game::keyDown(int32_t scancode) {
    if (!started) {
        // The key that starts the game does not reach the new ship.
        if (scancode == scancodeReturn) start();
        return;
    }
    if (player->lives() <= 0 && scancode == scancodeReturn) restart();
    player->keyDown(scancode);
}

void Game::keyUp(int32_t scancode) {
    if (started) player->keyUp(scancode);
}

void Game::shutdown() {
    releasePlay();
    delete starfield;
    starfield = nullptr;
}

void Game::start() {
    if (started) return;
    formation = new Formation();
    formation->events = this;
    player = new PlayerShip(new Canvas("assets/ball.png"), screen, this);
    firstAlien =
        new Alien(formation->images[Commander], screen, formation, nullptr, player, Commander);
    wave = 1;
    waveBreakMs = 0.0f;
    waveBonus = 0;
    nextExtraLife = firstExtraLife;
    started = true;
    raise(GameEvent::GameStarted);
}

void Game::restart() {
    started = false;
    releasePlay();
    start();
}

void Game::releasePlay() {
    // The chain draws with the formation's pictures, so it goes first.
    delete firstAlien;
    firstAlien = nullptr;
    delete formation;
    formation = nullptr;
    delete player;
    player = nullptr;
}

float Game::wavePace() const {
    const float raised = alienPace * (1.0f + wavePaceStep * static_cast<float>(wave - 1));
    return std::min(raised, std::max(alienPace, std::min(alienPace * maxWavePaceFactor, 1.0f)));
}

bool Game::formationCleared() const {
    for (const Alien* alien = firstAlien; alien != nullptr; alien = alien->next) {
        if (!alien->isDestroyed() || alien->explosion != nullptr) return false;
    }
    return true;
}

void Game::stepWaves(float deltaMs) {
    // A ship lost to the last alien ends the game before any wave or ship is won.
    if (player->lives() <= 0) return;
    if (waveBreakMs > 0.0f) {
        waveBreakMs -= deltaMs;
        if (waveBreakMs <= 0.0f) {
            waveBreakMs = 0.0f;
            bringNextWave();
        }
    } else if (formationCleared()) {
        waveBonus = waveBonusPoints * wave;
        player->score += waveBonus;
        ++wave;
        waveBreakMs = waveBreakLengthMs;
        raise(GameEvent::WaveCleared);
    }
    // The last threshold a 32-bit score can pass stays the last: no ship beyond it, no overflow.
    while (player->score >= nextExtraLife && nextExtraLife <= INT32_MAX - extraLifeEvery) {
        nextExtraLife += extraLifeEvery;
        if (player->livesLeft < maxLives) {
            ++player->livesLeft;
            raise(GameEvent::ExtraLife);
        }
    }
}

void Game::bringNextWave() {
    delete firstAlien;
    firstAlien = nullptr;
    delete formation;
    formation = new Formation();
    formation->events = this;
    firstAlien =
        new Alien(formation->images[Commander], screen, formation, nullptr, player, Commander);
    for (Alien* alien = firstAlien; alien != nullptr; alien = alien->next) {
        alien->state = Returning;
        alien->x = alien->homeX;
        alien->y = -static_cast<float>(alien->frameHeight);
    }
    if (player->bullet != nullptr) player->usedUpBullet();
    raise(GameEvent::WaveStarted);
}

void Game::drawHud() {
    const int32_t w = screen->width;
    char number[12];  // any 32-bit value with its sign and terminator
    screen->print("Lives: ", hudMargin, hudMargin, white);
    std::snprintf(number, sizeof number, "%d", static_cast<int>(player->lives()));
    screen->print(number, hudNumberInset, hudMargin, white);
    screen->print("Score: ", w / 2, hudMargin, white);
    std::snprintf(number, sizeof number, "%d", static_cast<int>(player->score));
    screen->print(number, w / 2 + hudNumberInset, hudMargin, white);
}
