// Particle: one spark of an explosion, a node of the explosion's doubly linked list. It flies in a
// straight line one step per frame and burns out when its lifetime (in seconds) runs out.
#pragma once

#include <cstdint>

class Canvas;

class Particle {
public:
    float x;
    float y;         // down the screen is positive
    float angle;     // heading in degrees: 0 along +x, 90 along +y
    float speed;     // pixels per update
    float life;      // seconds left: drawn while above 0, removed once below 0
    Canvas* screen;  // not owned
    uint32_t colour;
    Particle* next;  // the list's nodes are owned and released by their Explosion
    Particle* prev;

    explicit Particle(Canvas* screen);

    // Called on the first node: advances every node of the list once and releases every node
    // after this one that has burnt out. This node itself is never released here.
    void update(float deltaMs);
    // Called on the first node: draws every live node as a 2 x 2 square.
    void draw();
    // Takes this node out of the list, leaving its own links as they are.
    void unlink();
};
