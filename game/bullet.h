// Bullet: the one projectile of the game. It flies a fixed step per frame and raises `gone` once it
// has left the screen vertically; its owner (the ship or an alien) makes the hit tests and deletes
// it.
#pragma once

class Canvas;

class Bullet {
public:
    Canvas* screen;  // not owned; its height bounds the flight
    float speed;     // pixels per frame along (dx, dy)
    float x;         // left edge
    float y;         // top edge
    float dx;
    float dy;
    bool gone;  // set once the bullet has left the screen; never cleared

    Bullet(Canvas* screen, float speed);

    // One frame's step, whatever the frame time.
    void update();
    // A white block 2 pixels wide and 4 tall; edges that reach off the screen are dropped.
    void draw();
};
