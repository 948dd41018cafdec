#include "game/player_ship.h"

#include <new>

#include "game/bullet.h"
#include "game/explosion.h"
#include "game/formation.h"
#include "game/game.h"
#include "game/keys.h"
#include "render/canvas.h"

namespace {
constexpr int32_t pointsPerShot = 10;  // whether it hits or not
constexpr float bulletSpeed = 5.0f;    // pixels a frame
}  // namespace

PlayerShip::PlayerShip(Canvas* image, Canvas* screen, Game* game)
    : Sprite(image, 1),
      game(game),
      screen(screen),
      x(static_cast<float>(screen->width / 2 - frameWidth / 2)),
      y(static_cast<float>(screen->height - frameHeight)),
      dx(0.0f),
      dy(0.0f),
      speed(3.0f),
      bullet(nullptr),
      score(0),
      dead(false),
      livesLeft(3),
      explosion(nullptr) {}

PlayerShip::~PlayerShip() {
    delete bullet;
    delete explosion;
}

void PlayerShip::update(float deltaMs) {
    if (bullet != nullptr) {
        bullet->update();
        // A bullet that leaves the top scores the same as a hit; a gone bullet is not tested.
        if (bullet->gone ||
            (game->formation != nullptr &&
             game->formation->hitByBullet(bullet->x, bullet->y, 1.0f, game->firstAlien))) {
            usedUpBullet();
        }
    }

    if (explosion != nullptr) {
        explosion->update(deltaMs);
        if (explosion->finished) {
            delete explosion;
            explosion = nullptr;
        }
    }

    // Edges are tested before the step, so the ship may end up to one step past an edge. It moves
    // while dead too.
    if (x <= 0.0f && dx == -1.0f) return;
    if (x >= static_cast<float>(screen->width - frameWidth) && dx == 1.0f) return;
    x = x + dx * speed;
    y = y + dy * speed;
}

void PlayerShip::usedUpBullet() {
    delete bullet;
    bullet = nullptr;
    score += pointsPerShot;
}

void PlayerShip::draw() {
    if (!dead) Sprite::draw(static_cast<int32_t>(x), static_cast<int32_t>(y), screen);
    if (bullet != nullptr) bullet->draw();
    if (explosion != nullptr) explosion->draw();
}

void PlayerShip::keyDown(int32_t scancode) {
    switch (scancode) {
        case scancodeLeft:
            dx = -1.0f;
            break;
        case scancodeRight:
            dx = 1.0f;
            break;
        case scancodeReturn:
            // Back at the centre; the height and any held direction are kept.
            if (dead && livesLeft >= 1) {
                dead = false;
                x = static_cast<float>(screen->width / 2 - frameWidth / 2);
            }
            break;
        default:
            break;
    }
}

void PlayerShip::keyUp(int32_t scancode) {
    switch (scancode) {
        // Releasing a direction stops the ship only if it still moves that way.
        case scancodeLeft:
            if (dx == -1.0f) dx = 0.0f;
            break;
        case scancodeRight:
            if (dx == 1.0f) dx = 0.0f;
            break;
        case scancodeSpace:
            fire();
            break;
        default:
            break;
    }
}

void PlayerShip::fire() {
    if (dead) return;
    if (bullet != nullptr) {
        if (!bullet->gone) return;  // one bullet at a time
        delete bullet;
        bullet = nullptr;
    }
    // Short of memory the shot is simply not fired.
    bullet = new (std::nothrow) Bullet(screen, bulletSpeed);
    if (bullet == nullptr) return;
    bullet->x = x + static_cast<float>(frameWidth / 2);
    bullet->y = y;
    bullet->dx = 0.0f;
    bullet->dy = -1.0f;
    game->raise(GameEvent::PlayerFired);
}

void PlayerShip::explode() {
    livesLeft -= 1;
    dead = true;
    delete explosion;
    // At the top-left corner, not the middle. Short of memory the ship is lost without a burst.
    explosion = Explosion::createBurst(screen, x, y);
    game->raise(GameEvent::ShipHit);
    if (livesLeft == 0) game->raise(GameEvent::GameOver);
}
