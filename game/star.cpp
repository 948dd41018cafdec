#include "game/star.h"

#include "game/units.h"
#include "platform/random.h"
#include "render/canvas.h"

namespace {
constexpr uint32_t yellow = 0xFDFF00;
constexpr uint32_t paleYellow = 0xFFEEAA;
// A new star's rolls scale a random number to [0, 10) and compare it, which fixes their float
// rounding: half the stars start shown, eight in ten are yellow, and the first twinkle comes
// within a second.
constexpr float rollScale = 10.0f;
constexpr float shownBelow = 5.0f;
constexpr float yellowBelow = 8.0f;
constexpr float firstTwinkleScale = 0.1f;
constexpr float twinklePeriod = 1.0f;  // seconds between a star's twinkles
constexpr float fastestDrift = 2.0f;   // pixels a frame, when the field turns
}  // namespace

Star::Star(Canvas* screen, int32_t index, OneStar)
    : index(index),
      next(nullptr),
      screen(screen),
      x(0.0f),
      y(0.0f),
      dirX(0.0f),
      dirY(1.0f),
      speed(0.4f),
      visible(false),
      twinkleTimer(0.0f),
      colour(yellow),
      turnTimer(0.0f),
      turnInterval(5.0f) {
    y = randomUnit() * static_cast<float>(screen->height);
    x = randomUnit() * static_cast<float>(screen->width);
    visible = randomUnit() * rollScale < shownBelow;
    twinkleTimer = randomUnit() * rollScale * firstTwinkleScale;
    colour = randomUnit() * rollScale < yellowBelow ? yellow : paleYellow;
    if (index == 0) turnTimer = turnInterval;
}

Star::Star(Canvas* screen, int32_t index) : Star(screen, index, OneStar{}) {
    // The list is built front to back, so every star has drawn its values before the next one.
    Star* tail = this;
    for (int32_t i = index + 1; i <= lastIndex; ++i) {
        tail->next = new Star(screen, i, OneStar{});
        tail = tail->next;
    }
}

Star::~Star() {
    // Released one by one rather than recursively: 400 nested destructors are not needed.
    Star* star = next;
    while (star != nullptr) {
        Star* following = star->next;
        star->next = nullptr;
        delete star;
        star = following;
    }
}

void Star::update(float deltaMs) {
    const float dt = deltaMs * secondsPerMillisecond;
    const float width = static_cast<float>(screen->width);
    const float height = static_cast<float>(screen->height);
    for (Star* star = this; star != nullptr; star = star->next) {
        star->x = star->x + star->speed * star->dirX;
        star->y = star->y + star->dirY * star->speed;
        if (star->y > height) star->y = 0.0f;
        if (star->x < 0.0f) {
            star->x = width;
        } else if (star->x > width) {
            star->x = 0.0f;
        }
        star->twinkleTimer -= dt;
        if (star->twinkleTimer <= 0.0f) {
            star->twinkleTimer = twinklePeriod;
            star->visible = !star->visible;
        }
        if (star->index != 0) continue;
        // The first star turns the whole field; the others take the new drift before they move.
        star->turnTimer -= dt;
        if (star->turnTimer <= 0.0f) {
            star->dirY = randomUnit();
            star->dirX = randomUnit() * 2.0f - 1.0f;  // [-1, 1): left or right
            star->turnTimer = star->turnInterval;
            star->speed = randomUnit() * fastestDrift;
            for (Star* other = star->next; other != nullptr; other = other->next) {
                other->dirX = star->dirX;
                other->dirY = star->dirY;
                other->speed = star->speed;
            }
        }
    }
}

void Star::draw() {
    for (Star* star = this; star != nullptr; star = star->next) {
        if (!star->visible) continue;
        screen->drawRect(static_cast<int32_t>(star->x), static_cast<int32_t>(star->y),
                         static_cast<int32_t>(star->x + 1.0f), static_cast<int32_t>(star->y + 1.0f),
                         star->colour);
    }
}
