/*
 * Holds the plan of the alien formation and a cursor over its filled slots. A table of row plans
 * gives each row's filled columns and alien kind, and nextSlot steps the cursor through them in
 * reading order while slotPosition turns it into pixels. The constructor loads one picture per
 * alien kind, and the destructor releases them. hitByBullet walks an alien chain and explodes the
 * first live alien that the bullet reaches.
 */
#include "game/formation.h"

#include <cmath>

#include "game/alien.h"
#include "game/game_event_sink.h"
#include "render/canvas.h"

namespace {

// The pyramid, row by row from the top: its first and last filled columns, the step between its
// filled columns and the kind of alien in it. Rows past the table are full rows of greens.
struct RowPlan {
    int32_t first;
    int32_t last;
    int32_t step;
    AlienKind kind;
};
constexpr RowPlan pyramid[] = {
    {3, 6, 3, Commander}, {2, 7, 1, Red},   {1, 8, 1, Purple},
    {0, 9, 1, Green},     {0, 9, 1, Green}, {0, 9, 1, Green},
};
// Six, so rows 0 to 5 come from the table.
constexpr int32_t plannedRows = static_cast<int32_t>(sizeof pyramid / sizeof pyramid[0]);

RowPlan planOf(int32_t row, int32_t columns) {
    if (row >= 0 && row < plannedRows) return pyramid[row];
    return RowPlan{0, columns - 1, 1, Green};
}

}  // namespace

Formation::Formation()
    : kind(Commander),
      requestedDirection{1.0f, 0.0f},
      row(0),
      column(3),
      direction{1.0f, 0.0f},
      images{},
      spacing(50),
      rows(6),
      columns(10),
      events(nullptr) {
    // This order decides which file is reported when several are missing.
    images[Commander] = new Canvas("assets/commander.png");
    images[Green] = new Canvas("assets/green.png");
    images[Purple] = new Canvas("assets/purple.png");
    images[Red] = new Canvas("assets/red.png");
}

Formation::~Formation() {
    for (Canvas* image : images) delete image;
}

Vec2 Formation::slotPosition() const {
    // The +1 keeps a slot's width clear of the edges: row 0, column 3 with spacing 50 gives (200,
    // 50).
    return Vec2{static_cast<float>((column + 1) * spacing),
                static_cast<float>((row + 1) * spacing)};
}

bool Formation::nextSlot() {
    const RowPlan plan = planOf(row, columns);
    // On row 0 (first 3, last 6, step 3), column 3 moves to 6, and column 6 moves on to row 1,
    // column 2: 2 + 6 + 8 + 10 + 10 + 10 = 46 slots in all.
    if (column < plan.last) {
        column += plan.step;
    } else {
        if (row >= rows - 1) return false;
        row += 1;
        column = planOf(row, columns).first;
    }
    kindForRow();
    return true;
}

Canvas* Formation::currentImage() const {
    return kind >= 0 && kind < alienKindCount ? images[kind] : images[Green];
}

void Formation::kindForRow() {
    kind = planOf(row, columns).kind;
}

void Formation::raise(GameEvent event) {
    if (events != nullptr) events->raise(event);
}

bool Formation::hitByBullet(float x, float y, float radius, Alien* alien) {
    for (; alien != nullptr; alien = alien->next) {
        const Vec2 position = alien->currentPosition();
        // Integer halves, so a 31-pixel frame gives 15.
        const float halfWidth = static_cast<float>(alien->frameWidth / 2);
        const float halfHeight = static_cast<float>(alien->frameHeight / 2);
        // Measured from the alien's centre to the bullet's point shifted by the radius on both
        // axes.
        const float distanceX = position.x + halfWidth - (x + radius);
        const float distanceY = position.y + halfHeight - (y + radius);
        const float distance = std::sqrt(distanceX * distanceX + distanceY * distanceY);
        if (!alien->isDestroyed() && halfWidth + radius > distance) {
            alien->explode();
            return true;
        }
    }
    return false;
}
