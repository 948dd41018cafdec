// OneAlienWorld: a game holding just a formation, a ship and a commander alien at the head of the
// chain, built by hand from one seed, for tests that watch one alien (and the ship) without the
// whole formation. Releases what it built.
#pragma once

#include "game/alien.h"
#include "game/formation.h"
#include "game/game.h"
#include "game/player_ship.h"
#include "platform/random.h"
#include "render/canvas.h"

struct OneAlienWorld {
    Canvas screen{800, 600};
    Game game;
    Formation* formation;
    PlayerShip* ship;
    Alien* first;

    explicit OneAlienWorld(unsigned seed) {
        seedRandom(seed);
        game.screen = &screen;
        formation = new Formation();
        formation->events = &game;
        ship = new PlayerShip(new Canvas("assets/ball.png"), &screen, &game);
        first =
            new Alien(formation->images[Commander], &screen, formation, nullptr, ship, Commander);
        game.formation = formation;
        game.player = ship;
        game.firstAlien = first;
    }
    ~OneAlienWorld() {
        delete first;
        delete formation;
        delete ship;
    }
    OneAlienWorld(const OneAlienWorld&) = delete;
    OneAlienWorld& operator=(const OneAlienWorld&) = delete;
};
