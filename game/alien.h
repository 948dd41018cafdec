// Alien: one member of the formation, a sprite drawn with the shared picture of its kind. All the
// aliens of a game form one doubly linked chain in slot order, built by the first alien; each alien
// owns its successor, its bullet and its explosion, never its picture (the Formation's).
#pragma once

#include <cstdint>

#include "game/alien_kind.h"
#include "game/alien_state.h"
#include "game/vec2.h"
#include "render/sprite.h"

class Bullet;
class Canvas;
class Explosion;
class Formation;
class PlayerShip;

class Alien : public Sprite {
public:
    AlienKind kind;
    AlienState state;
    float homeX;  // top-left corner of the home slot; sways with the formation
    float homeY;
    float x;  // top-left corner while out of formation
    float y;
    float arcCentreX;  // exactly (0, 0) until the first dive fixes it
    float arcCentreY;
    float velocityX;  // dive direction
    float velocityY;
    float aimX;  // unit vector from the home slot to the aim point
    float aimY;
    Canvas* screen;  // not owned
    float arcAngle;  // degrees
    float speed;     // arc degrees per frame; dive start and return pixels per frame
    float diveSpeed;
    // Not owned; aimed at and tested against in flight. A chain built without a ship (null) can be
    // hit and released but must not be stepped.
    PlayerShip* player;
    Alien* next;           // owned
    Alien* prev;           // not owned
    Formation* formation;  // not owned
    float arcRadius;
    float arcDirection;  // +1 or -1: sense of the arc and side of the aim point
    Bullet* bullet;      // owned; at most one in flight
    float fireTimer;     // seconds
    float firePeriod;
    float diveTimer;       // seconds to the next dive roll
    Explosion* explosion;  // owned; only while Destroyed

    // Builds this alien at the formation's cursor and, after it, the rest of the chain: one alien
    // per remaining slot, each drawing one random number for its dive timer, in slot order.
    Alien(Canvas* image, Canvas* screen, Formation* formation, Alien* prev, PlayerShip* player,
          AlienKind kind);
    // Releases the bullet, the explosion and every alien still reachable along `next`, but not the
    // shared picture.
    ~Alien();

    Alien(const Alien&) = delete;
    Alien& operator=(const Alien&) = delete;

    // Called on the first alien once a frame: every alien of the chain takes its step. Aliens
    // that leave the chain with a predecessor are released on the way. The dive rolls, the
    // firing and the slowing and steering of a dive run on deltaMs * pace; an explosion runs on
    // deltaMs alone.
    void updateAll(float deltaMs, float pace = 1.0f);
    // Called on the first alien: the aliens and their bullets in chain order, then the explosions
    // in reverse chain order, so every explosion lies above every alien.
    void drawAll();
    // Destroys the alien with a burst and tells the formation's listener. Needs no ship.
    void explode();
    bool isDestroyed() const;
    // (x, y) while Arcing or Diving, the home slot otherwise.
    Vec2 currentPosition() const;

    // The dive decision of an alien in formation, rolled every 2 seconds.
    bool wantsToDive(float deltaMs);
    // Ram and bullet tests against the ship, for a diving alien.
    void checkPlayerCollision();
    // Launches a bullet down the screen unless one is in flight.
    void fire();

private:
    // A single link of the chain; the public constructor builds the rest.
    struct SingleTag {};
    Alien(SingleTag, Canvas* image, Canvas* screen, Formation* formation, Alien* prev,
          PlayerShip* player, AlienKind kind);

    // This alien's part of updateAll. Returns true when it has just left the chain with a
    // predecessor: no walk reaches it any more, and the caller releases it.
    bool step(float deltaMs, float pace);
    void stepInFormation(float deltaMs);
    void stepArcing();
    void stepDiving(float deltaMs);
    // Unit vector from the home slot toward the point 200 pixels beside the ship, away from the
    // alien's half; left undivided when it has no length.
    Vec2 aimDirection() const;
    void stepReturning();
    bool stepDestroyed(float deltaMs);
    void drawSelf();
};
