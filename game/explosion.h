// Explosion: a one-shot burst of particles. The owner sets the ranges and the centre, spawns it
// once, then updates and draws it every frame and deletes it as soon as it reports `finished`.
#pragma once

#include <cstdint>

class Canvas;
class Particle;

class Explosion {
public:
    Canvas* screen;       // not owned; handed to every particle
    Particle* particles;  // owned list; null before spawn and again once burnt out
    float countMin;
    float countMax;
    float speedMin;  // pixels per update
    float speedMax;
    float angleMin;  // degrees
    float angleMax;
    float lifeMin;  // seconds
    float lifeMax;
    uint32_t colour;
    float x;  // centre: where every particle starts
    float y;
    bool finished;  // the last particle has burnt out
    bool spawned;

    explicit Explosion(Canvas* screen);
    // The white burst of 280 to 300 particles that a destroyed ship or alien goes out in, centred
    // on (x, y) and already spawned. Null when there is no memory for it.
    static Explosion* createBurst(Canvas* screen, float x, float y);
    // Releases every particle still in the list, one by one (the list can be hundreds long).
    ~Explosion();

    Explosion(const Explosion&) = delete;
    Explosion& operator=(const Explosion&) = delete;

    // Creates the particles: draws the count, then per particle heading, lifetime and speed. At
    // least one particle is made. Only the first call has an effect.
    void spawn();
    void update(float deltaMs);
    void draw();
};
