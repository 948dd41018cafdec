// Vec2: a pair of 32-bit floats, used for slot positions, alien positions and sway directions.
#pragma once

struct Vec2 {
    float x;
    float y;
};
