#include "game/alien.h"

#include <cmath>
#include <new>

#include "game/bullet.h"
#include "game/explosion.h"
#include "game/formation.h"
#include "game/player_ship.h"
#include "game/units.h"
#include "platform/random.h"
#include "render/canvas.h"

namespace {

// The arc runs between these angles: the left half of the formation starts at the full turn and
// goes down, the right half starts at the half turn and goes up; leaving the range ends it.
constexpr float halfTurnDegrees = 180.0f;
constexpr float fullTurnDegrees = 360.0f;
// A diving alien aims this far beside the ship, on the side it swung out from.
constexpr float aimBesideShip = 200.0f;
// A dive slows by this much speed a second down to about a third of the alien's speed, and its
// horizontal course turns toward the aim at this rate times the speed.
constexpr float diveSlowdownPerSecond = 3.0f;
constexpr float slowestDiveShare = 0.33333334f;
constexpr float steeringPerSecond = 3.0f;
// A dive ends this many screen heights down, well below the bottom edge.
constexpr double diveEndInScreens = 1.5;
// Every two seconds an alien rolls for a dive: a number in [0, 20) above 15, one chance in four.
// The roll is written as scale and threshold, which fixes its float rounding.
constexpr float diveRollPeriod = 2.0f;
constexpr float diveRollScale = 20.0f;
constexpr float diveRollAbove = 15.0f;
constexpr float bulletSpeed = 4.0f;  // pixels a frame, slower than the ship's

// Half of an integer size, truncated, as the float that centres and distances are made of.
float half(int32_t size) {
    return static_cast<float>(size / 2);
}

float length(float x, float y) {
    return std::sqrt(x * x + y * y);
}
}  // namespace

Alien::Alien(SingleTag, Canvas* image, Canvas* screen, Formation* formation, Alien* prev,
             PlayerShip* player, AlienKind kind)
    : Sprite(image, 1),
      kind(kind),
      state(InFormation),
      homeX(0.0f),
      homeY(0.0f),
      x(0.0f),
      y(0.0f),
      arcCentreX(0.0f),
      arcCentreY(0.0f),
      velocityX(0.0f),
      velocityY(0.0f),
      aimX(0.0f),
      aimY(0.0f),
      screen(screen),
      arcAngle(0.0f),
      speed(5.0f),
      diveSpeed(0.0f),
      player(player),
      next(nullptr),
      prev(prev),
      formation(formation),
      arcRadius(40.0f),
      arcDirection(1.0f),
      bullet(nullptr),
      fireTimer(0.0f),
      firePeriod(0.3f),
      diveTimer(0.0f),
      explosion(nullptr) {
    const Vec2 slot = formation->slotPosition();
    homeX = slot.x;
    homeY = slot.y;
    diveTimer = randomUnit();
}

Alien::Alien(Canvas* image, Canvas* screen, Formation* formation, Alien* prev, PlayerShip* player,
             AlienKind kind)
    : Alien(SingleTag{}, image, screen, formation, prev, player, kind) {
    // One alien per remaining slot, in slot order: the same order of random draws and the same
    // links as building each successor inside its predecessor, without the nesting.
    Alien* tail = this;
    while (formation->nextSlot()) {
        Alien* following = new (std::nothrow) Alien(SingleTag{}, formation->currentImage(), screen,
                                                    formation, tail, player, formation->kind);
        if (following == nullptr) break;  // the chain ends here
        tail->next = following;
        tail = following;
    }
}

Alien::~Alien() {
    delete bullet;
    delete explosion;
    // The picture is the Formation's, shared by every alien of this kind.
    image = nullptr;
    // Release the rest of the chain one by one rather than nested.
    Alien* following = next;
    next = nullptr;
    while (following != nullptr) {
        Alien* after = following->next;
        following->next = nullptr;
        delete following;
        following = after;
    }
}

void Alien::updateAll(float deltaMs, float pace) {
    Alien* alien = this;
    while (alien != nullptr) {
        const bool leftChain = alien->step(deltaMs, pace);
        // Read after the step: an alien that has just left still leads on to its old successor.
        Alien* following = alien->next;
        if (leftChain) {
            alien->next = nullptr;  // its successor now belongs to its predecessor
            delete alien;
        }
        alien = following;
    }
}

bool Alien::step(float deltaMs, float pace) {
    Formation& plan = *formation;
    // The head of the walk hands the direction requested at an edge over to the whole formation.
    if (prev == nullptr && (plan.requestedDirection.x != plan.direction.x ||
                            plan.requestedDirection.y != plan.direction.y)) {
        plan.direction = plan.requestedDirection;
    }
    homeX += plan.direction.x;
    homeY += plan.direction.y;

    if (bullet != nullptr) {
        bullet->update();
        if (bullet->gone) {
            delete bullet;
            bullet = nullptr;
        }
    }

    switch (state) {
        case InFormation:
            stepInFormation(deltaMs * pace);
            break;
        case Arcing:
            stepArcing();
            break;
        case Diving:
            stepDiving(deltaMs * pace);
            break;
        case Returning:
            stepReturning();
            break;
        case Destroyed:
            return stepDestroyed(deltaMs);
    }
    return false;
}

void Alien::stepInFormation(float deltaMs) {
    const float halfScreenWidth = half(screen->width);
    // Only aliens in formation turn it, and the turn takes effect at the next walk's hand-over.
    if (homeX + static_cast<float>(frameWidth) > static_cast<float>(screen->width) ||
        homeX <= 0.0f) {
        formation->requestedDirection =
            homeX < halfScreenWidth ? Vec2{1.0f, 0.0f} : Vec2{-1.0f, 0.0f};
    }
    if (wantsToDive(deltaMs)) {
        state = Arcing;
        formation->raise(GameEvent::AlienDived);
        x = homeX;
        y = homeY;
        // The left half (its centre on the middle included) loops out to the left from 360
        // degrees, the right half starts at 180 degrees on the same circle.
        if (homeX + half(frameWidth) <= halfScreenWidth) {
            arcAngle = fullTurnDegrees;
            arcDirection = -1.0f;
        } else {
            arcAngle = halfTurnDegrees;
            arcDirection = 1.0f;
        }
    }
}

void Alien::stepArcing() {
    // The centre is fixed once, at the first dive, and every later dive runs around it.
    if (arcCentreX == 0.0f && arcCentreY == 0.0f) {
        arcCentreX = homeX - arcRadius;
        arcCentreY = homeY;
    }
    arcAngle += arcDirection * speed;
    const float radians = arcAngle * radiansPerDegree;
    x = static_cast<float>(arcCentreX +
                           static_cast<double>(arcRadius) * std::cos(static_cast<double>(radians)));
    y = static_cast<float>(arcCentreY +
                           static_cast<double>(arcRadius) * std::sin(static_cast<double>(radians)));
    if (arcAngle < halfTurnDegrees || arcAngle > fullTurnDegrees) {
        state = Diving;
        const Vec2 aim = aimDirection();
        velocityX = aim.x;
        velocityY = aim.y;
        fireTimer = firePeriod;
        diveSpeed = speed;
    }
}

Vec2 Alien::aimDirection() const {
    const float towardX = player->x - arcDirection * aimBesideShip - homeX;
    const float towardY = player->y - homeY;
    const float distance = length(towardX, towardY);
    if (distance == 0.0f) return Vec2{towardX, towardY};
    return Vec2{towardX / distance, towardY / distance};
}

void Alien::stepDiving(float deltaMs) {
    const float seconds = deltaMs * secondsPerMillisecond;
    // The last step may go a little below the slowest speed, and it stays there.
    if (diveSpeed > speed * slowestDiveShare) diveSpeed -= seconds * diveSlowdownPerSecond;

    const Vec2 aim = aimDirection();
    aimX = aim.x;
    aimY = aim.y;
    // Only the horizontal course is steered, and only while it points away from the aim.
    if ((velocityX <= 0.0f && aimX > 0.0f) || (velocityX >= 0.0f && aimX < 0.0f)) {
        velocityX += seconds * steeringPerSecond * speed * aimX;
    }
    x += diveSpeed * velocityX;
    y += diveSpeed * velocityY;

    // The fire timer stands still while a bullet is in flight.
    if (bullet == nullptr) {
        fireTimer -= seconds;
        if (fireTimer <= 0.0f) {
            fire();
            fireTimer = firePeriod;
        }
    }

    if (static_cast<double>(y) > diveEndInScreens * screen->height) {
        x = homeX;
        y = -static_cast<float>(frameHeight);
        state = Returning;
    } else {
        checkPlayerCollision();
    }
}

void Alien::stepReturning() {
    y += speed;
    x = homeX;
    if (y >= homeY) state = InFormation;
}

bool Alien::stepDestroyed(float deltaMs) {
    // An alien that rammed the ship has no explosion and stays in the chain, destroyed.
    if (explosion == nullptr) return false;
    explosion->update(deltaMs);
    if (!explosion->finished) return false;
    delete explosion;
    explosion = nullptr;
    if (next != nullptr) next->prev = prev;
    if (prev != nullptr) prev->next = next;
    // Without a predecessor this alien is still the way into the chain and keeps its successor.
    return prev != nullptr;
}

bool Alien::wantsToDive(float deltaMs) {
    // Keeps dives apart: an alien whose predecessor is two or more rows up dives only if its
    // successor shares its row. Commanders and the last alien are exempt.
    if (kind != Commander && next != nullptr) {
        if (prev == nullptr) return false;
        const float rowSpacing = static_cast<float>(formation->spacing);
        if (std::fabs(prev->homeY - homeY) > rowSpacing &&
            std::fabs(next->homeY - homeY) >= rowSpacing * 0.5f) {
            return false;
        }
    }
    diveTimer -= deltaMs * secondsPerMillisecond;
    if (diveTimer > 0.0f) return false;
    // While the ship is down the timer waits at or below 0, so the roll comes right after respawn.
    if (player->isDead()) return false;
    diveTimer = diveRollPeriod;
    return randomUnit() * diveRollScale > diveRollAbove;
}

void Alien::checkPlayerCollision() {
    if (player->isDead()) return;
    const float shipCentreX = player->x + half(player->frameWidth);
    const float shipCentreY = player->y + half(player->frameHeight);
    const float reach = static_cast<float>(frameWidth / 2 + player->frameWidth / 2);
    const float alienCentreX = x + half(frameWidth);
    const float alienCentreY = y + half(frameHeight);
    if (length(shipCentreX - alienCentreX, shipCentreY - alienCentreY) < reach) {
        // A ram: the alien vanishes without an explosion, and the ship is hit only once.
        player->explode();
        state = Destroyed;
        return;
    }
    if (bullet != nullptr && length(shipCentreX - bullet->x, shipCentreY - bullet->y) < reach) {
        player->explode();
        delete bullet;
        bullet = nullptr;
    }
}

void Alien::fire() {
    if (bullet != nullptr) return;
    // Short of memory the shot is simply not fired.
    bullet = new (std::nothrow) Bullet(screen, bulletSpeed);
    if (bullet == nullptr) return;
    bullet->x = x + half(frameWidth);
    bullet->y = y;
    bullet->dx = 0.0f;
    bullet->dy = 1.0f;
    formation->raise(GameEvent::AlienFired);
}

void Alien::drawAll() {
    // Recursion as deep as the chain (46 aliens at most) puts the explosions after every alien, in
    // reverse chain order.
    if (state != Destroyed) drawSelf();
    if (bullet != nullptr) bullet->draw();
    if (next != nullptr) next->drawAll();
    if (explosion != nullptr) explosion->draw();
}

void Alien::drawSelf() {
    if (state == InFormation) {
        draw(static_cast<int32_t>(homeX), static_cast<int32_t>(homeY), screen);
    } else {
        draw(static_cast<int32_t>(x), static_cast<int32_t>(y), screen);
    }
}

void Alien::explode() {
    delete explosion;
    // Short of memory the alien is destroyed without a burst; it then stays in the chain.
    const Vec2 position = currentPosition();
    explosion = Explosion::createBurst(screen, position.x, position.y);
    state = Destroyed;
    formation->raise(GameEvent::AlienHit);
}

bool Alien::isDestroyed() const {
    return state == Destroyed;
}

Vec2 Alien::currentPosition() const {
    if (state == Arcing || state == Diving) return Vec2{x, y};
    return Vec2{homeX, homeY};
}
