#include "game/bullet.h"

#include <cstdint>

#include "render/canvas.h"

Bullet::Bullet(Canvas* screen, float speed)
    : screen(screen), speed(speed), x(0.0f), y(0.0f), dx(0.0f), dy(0.0f), gone(false) {}

void Bullet::update() {
    x = x + dx * speed;
    y = y + dy * speed;
    // Only the vertical flight ends a bullet; a bullet exactly on either line is still in play.
    if (y < -1.0f || y > static_cast<float>(screen->height)) gone = true;
}

void Bullet::draw() {
    screen->drawRect(static_cast<int32_t>(x), static_cast<int32_t>(y),
                     static_cast<int32_t>(x + 1.0f), static_cast<int32_t>(y + 3.0f), 0xFFFFFFu);
}
