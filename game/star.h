// Star: one dot of the twinkling starfield behind the play. The stars form a singly linked list;
// the first star stands for the whole field, owns the rest and steers the common drift.
#pragma once

#include <cstdint>

class Canvas;

class Star {
public:
    static constexpr int32_t lastIndex = 400;  // the field has 401 stars

    int32_t index;  // 0 for the first star
    Star* next;     // owned
    Canvas* screen;
    float x;
    float y;
    float dirX;  // drift direction and speed, common to every star
    float dirY;
    float speed;
    bool visible;
    float twinkleTimer;  // seconds until visible toggles
    uint32_t colour;
    float turnTimer;  // seconds until the first star picks a new drift; first star only
    float turnInterval;

    // Builds this star and every star after it up to lastIndex, drawing each star's random
    // values before the next star's.
    Star(Canvas* screen, int32_t index);
    // Releases every star after this one.
    ~Star();

    Star(const Star&) = delete;
    Star& operator=(const Star&) = delete;

    // Called on the first star once a frame: moves, wraps and twinkles every star.
    void update(float deltaMs);
    // Called on the first star: draws every visible star as a 2x2 dot.
    void draw();

private:
    struct OneStar {};
    Star(Canvas* screen, int32_t index, OneStar);
};
