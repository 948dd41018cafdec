#include "game/particle.h"

#include <cmath>

#include "game/units.h"
#include "render/canvas.h"

Particle::Particle(Canvas* screen)
    : x(0.0f),
      y(0.0f),
      angle(0.0f),
      speed(0.0f),
      life(0.0f),
      screen(screen),
      colour(0),
      next(nullptr),
      prev(nullptr) {}

void Particle::update(float deltaMs) {
    const float seconds = deltaMs * secondsPerMillisecond;
    // Not radiansPerDegree: the heading is turned by way of half turns in double precision, and
    // every burst's exact pattern depends on that rounding.
    const float degreesToHalfTurns = 1.0f / 180.0f;
    const float pi = 3.14159265f;
    // Every node moves once; the first node stays in the list, however dead, because the list is
    // held by it (the explosion removes it last). The successor is read before a node is freed.
    Particle* node = this;
    while (node != nullptr) {
        node->life = node->life - seconds;
        const double heading = static_cast<double>(node->angle) * degreesToHalfTurns * pi;
        node->x = static_cast<float>(node->x + std::cos(heading) * node->speed);
        node->y = static_cast<float>(node->y + std::sin(heading) * node->speed);
        Particle* following = node->next;
        if (node != this && node->life < 0.0f) {
            node->unlink();
            delete node;
        }
        node = following;
    }
}

void Particle::draw() {
    for (Particle* node = this; node != nullptr; node = node->next) {
        if (node->life > 0.0f) {
            node->screen->drawRect(static_cast<int32_t>(node->x), static_cast<int32_t>(node->y),
                                   static_cast<int32_t>(node->x + 1.0f),
                                   static_cast<int32_t>(node->y + 1.0f), node->colour);
        }
    }
}

void Particle::unlink() {
    if (next != nullptr) next->prev = prev;
    if (prev != nullptr) prev->next = next;
}
