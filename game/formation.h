// Formation: the plan of one game's formation. Six rows of ten slots 50 pixels apart, 46 of them
// filled in a pyramid; the kind and picture of each row; a cursor that walks the filled slots while
// the alien chain is built; the formation's sway directions; and the listener its aliens tell what
// they do. It owns the four alien pictures, which every alien of a kind shares and none releases.
#pragma once

#include <cstdint>

#include "game/alien_kind.h"
#include "game/game_event.h"
#include "game/vec2.h"

class Alien;
class Canvas;
class GameEventSink;

class Formation {
public:
    AlienKind kind;           // kind of the slot under the cursor
    Vec2 requestedDirection;  // asked for by an alien in formation that reached a screen edge
    int32_t row;              // cursor
    int32_t column;
    Vec2 direction;                  // sway in force, pixels per frame: (1, 0) or (-1, 0)
    Canvas* images[alienKindCount];  // indexed by AlienKind
    int32_t spacing;                 // pixels between neighbouring slots
    int32_t rows;
    int32_t columns;
    // Not owned; hears the aliens' dives, shots and hits. Null while nobody listens, as in a
    // formation built without a game.
    GameEventSink* events;

    // Loads assets/commander.png, green.png, purple.png and red.png, in that order.
    Formation();
    ~Formation();

    Formation(const Formation&) = delete;
    Formation& operator=(const Formation&) = delete;

    // Top-left corner of the slot under the cursor.
    Vec2 slotPosition() const;
    // Moves the cursor to the next filled slot and sets `kind` for it. On the last slot it returns
    // false and changes nothing.
    bool nextSlot();
    // The picture of `kind`; a value outside the kinds gets the green picture.
    Canvas* currentImage() const;
    void kindForRow();
    // Tells the listener, if there is one, what an alien has done.
    void raise(GameEvent event);

    // Tests a bullet at (x, y) against `alien` and every alien after it; explodes the first one
    // hit and returns true. Destroyed aliens are passed over.
    bool hitByBullet(float x, float y, float radius, Alien* alien);
};
