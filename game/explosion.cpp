/*
 * Builds a burst of particles as a doubly linked list that the Explosion owns, then advances and
 * draws it only through the list's head particle. createBurst widens the random ranges and then
 * calls spawn, and spawn builds the list at most once. The explosion raises finished when no
 * particle could be made, or when the head is the last particle left and its life has dropped
 * below zero. Its owner deletes it, and the destructor then frees whatever particles remain.
 */
#include "game/explosion.h"

#include <cmath>
#include <new>

#include "game/particle.h"
#include "platform/random.h"

namespace {
// A value between low and high, scaled from randomUnit; with low equal to high it is always low.
float drawFrom(float low, float high) {
    return low + randomUnit() * (high - low);
}
}  // namespace

Explosion::Explosion(Canvas* screen)
    : screen(screen),
      particles(nullptr),
      countMin(3.0f),
      countMax(5.0f),
      speedMin(0.1f),
      speedMax(1.0f),
      angleMin(0.0f),
      angleMax(360.0f),
      lifeMin(0.1f),
      lifeMax(1.0f),
      colour(0xFFFFFFu),
      x(0.0f),
      y(0.0f),
      finished(false),
      spawned(false) {}

Explosion* Explosion::createBurst(Canvas* screen, float x, float y) {
    Explosion* burst = new (std::nothrow) Explosion(screen);
    if (burst == nullptr) return nullptr;
    burst->countMin = 280.0f;
    burst->countMax = 300.0f;
    burst->angleMin = 0.0f;
    burst->angleMax = 360.0f;
    burst->speedMin = 0.3f;
    burst->speedMax = 1.0f;
    burst->lifeMin = 0.2f;
    burst->lifeMax = 0.5f;
    burst->colour = 0xFFFFFFu;
    burst->x = x;
    burst->y = y;
    burst->spawn();
    return burst;
}

// Frees the list by following next; an empty list frees nothing.
Explosion::~Explosion() {
    Particle* node = particles;
    while (node != nullptr) {
        Particle* following = node->next;
        delete node;
        node = following;
    }
}

void Explosion::spawn() {
    // A second spawn would orphan the first list.
    if (spawned) return;
    spawned = true;
    // For a burst this rounds a draw in [280, 300) to a target count; the do-while still tries one
    // particle even if the count rounds to zero.
    const float count = std::round(drawFrom(countMin, countMax));
    Particle* tail = nullptr;
    int made = 0;
    do {
        // Short of memory the burst is simply smaller.
        Particle* particle = new (std::nothrow) Particle(screen);
        if (particle == nullptr) break;
        particle->angle = drawFrom(angleMin, angleMax);
        particle->life = drawFrom(lifeMin, lifeMax);
        particle->x = x;
        particle->y = y;
        particle->speed = drawFrom(speedMin, speedMax);
        particle->colour = colour;
        if (tail == nullptr) {
            particles = particle;
        } else {
            tail->next = particle;
            particle->prev = tail;
        }
        tail = particle;
        ++made;
    } while (static_cast<float>(made) < count);
    // Not even one particle: nothing will ever burn, so the owner may let it go at once.
    if (particles == nullptr) finished = true;
}

void Explosion::update(float deltaMs) {
    // Before spawn, or once the list is freed, there is nothing to advance.
    if (!spawned || particles == nullptr) return;
    particles->update(deltaMs);
    // A head whose life is exactly 0, or that still has a successor, keeps the explosion
    // unfinished.
    if (particles->life < 0.0f && particles->next == nullptr) {
        particles->unlink();
        delete particles;
        particles = nullptr;
        finished = true;
    }
}

void Explosion::draw() {
    if (!spawned || particles == nullptr) return;
    particles->draw();
}
