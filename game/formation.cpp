#include "game/formation.h"

#include <cmath>

#include "game/alien.h"
#include "render/canvas.h"

Formation::Formation()
    : kind(Commander),
      requestedDirection{1.0f, 0.0f},
      row(0),
      column(3),
      direction{1.0f, 0.0f},
      commanderImage(nullptr),
      redImage(nullptr),
      purpleImage(nullptr),
      greenImage(nullptr),
      spacing(50),
      rows(6),
      columns(10) {
    // This order decides which file is reported when several are missing.
    commanderImage = new Canvas("assets/commander.png");
    greenImage = new Canvas("assets/green.png");
    purpleImage = new Canvas("assets/purple.png");
    redImage = new Canvas("assets/red.png");
}

Formation::~Formation() {
    delete commanderImage;
    delete redImage;
    delete purpleImage;
    delete greenImage;
}

Vec2 Formation::slotPosition() const {
    return Vec2{static_cast<float>((column + 1) * spacing),
                static_cast<float>((row + 1) * spacing)};
}

bool Formation::nextSlot() {
    // The pyramid: two commanders at columns 3 and 6, reds from 2 to 7, purples from 1 to 8, then
    // three full rows of greens.
    const bool rowFinished = column >= columns - 1 || (row == 0 && column >= columns - 4) ||
                             (row == 1 && column >= columns - 3) ||
                             (row == 2 && column >= columns - 2);
    if (!rowFinished) {
        column += row == 0 ? 3 : 1;
    } else {
        if (row >= rows - 1) return false;
        row += 1;
        column = row == 1 ? 2 : row == 2 ? 1 : 0;
    }
    kindForRow();
    return true;
}

Canvas* Formation::currentImage() const {
    switch (kind) {
        case Commander:
            return commanderImage;
        case Red:
            return redImage;
        case Purple:
            return purpleImage;
        default:
            return greenImage;
    }
}

void Formation::kindForRow() {
    if (row == 0) {
        kind = Commander;
    } else if (row == 1) {
        kind = Red;
    } else if (row == 2) {
        kind = Purple;
    } else {
        kind = Green;
    }
}

bool Formation::hitByBullet(float x, float y, float radius, Alien* alien) {
    for (; alien != nullptr; alien = alien->next) {
        const Vec2 position = alien->currentPosition();
        const float halfWidth = static_cast<float>(alien->frameWidth / 2);
        const float halfHeight = static_cast<float>(alien->frameHeight / 2);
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
