// PlayerShip: the player's craft on the bottom edge. It moves while an arrow key is held, fires one
// bullet at a time when Space is released, scores 10 for every bullet used up, and explodes when
// an alien or an alien's bullet reaches it; Return brings it back while lives remain. It owns its
// picture (through the Sprite), its bullet and its explosion.
#pragma once

#include <cstdint>

#include "render/sprite.h"

class Bullet;
class Canvas;
class Explosion;
class Game;

class PlayerShip : public Sprite {
public:
    Game* game;      // not owned; its formation and first alien serve the bullet's hit test
    Canvas* screen;  // not owned
    float x;         // left edge
    float y;         // top edge
    float dx;        // -1, 0 or +1
    float dy;        // nothing changes it
    float speed;     // pixels per frame
    Bullet* bullet;  // owned; the one bullet in flight
    int32_t score;
    bool dead;  // from an explosion until the next respawn
    int32_t livesLeft;
    Explosion* explosion;  // owned

    // Takes ownership of the picture; the ship starts centred on the bottom edge.
    PlayerShip(Canvas* image, Canvas* screen, Game* game);
    ~PlayerShip();

    PlayerShip(const PlayerShip&) = delete;
    PlayerShip& operator=(const PlayerShip&) = delete;

    void update(float deltaMs);
    void draw();
    void keyDown(int32_t scancode);
    void keyUp(int32_t scancode);
    void fire();
    // Releases the bullet in flight and scores it, as every bullet is scored once used up.
    void usedUpBullet();
    // Costs a life and starts a burst at the ship's top-left corner.
    void explode();
    bool isDead() const { return dead; }
    int32_t lives() const { return livesLeft; }
};
