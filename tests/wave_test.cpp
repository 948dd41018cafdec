// Waves and extra ships, which the program turns on: a cleared formation followed by a banner's
// pause and a new one flying in at a quicker pace, the bonus, the ships won at score thresholds;
// and with the flag off, the one endless formation of the game the golden replays pin.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "game/alien.h"
#include "game/game.h"
#include "game/game_event.h"
#include "game/keys.h"
#include "game/player_ship.h"
#include "records/replay.h"
#include "session/difficulty.h"
#include "session/run/game_run.h"
#include "session/run/program_game.h"
#include "session/run/replay_player.h"
#include "tests/support/play_session.h"

namespace {

constexpr float frameMs = 1000.0f / 60.0f;

// A game on normal, started, its aliens' dives held off so that nothing shoots the ship.
struct WaveGame {
    PlaySession session{11, false};
    Game& game = session.game;
    std::vector<GameEvent> seen;

    explicit WaveGame(bool waves) {
        game.wavesEnabled = waves;
        game.alienPace = difficultyPace(Difficulty::Normal);
        game.keyDown(scancodeReturn);
        session.holdDives();
        session.program.events.clear();
    }
    void ticks(int count) {
        for (int i = 0; i < count; ++i) {
            game.tick(frameMs);
            seen.insert(seen.end(), session.program.events.begin(), session.program.events.end());
            session.program.events.clear();
        }
    }
    int64_t count(GameEvent event) const { return std::count(seen.begin(), seen.end(), event); }
    void destroyEveryAlien() {
        for (Alien* alien : session.aliens()) alien->explode();
    }
};

TEST(WaveTest, ClearingTheFormationBringsTheNextWaveQuickerWithScoreLivesAndPlaceKept) {
    WaveGame w(true);
    PlayerShip& ship = *w.game.player;
    ship.x = 123.0f;
    ship.livesLeft = 2;
    ship.score = 340;
    const float firstPace = w.game.wavePace();
    EXPECT_EQ(firstPace, difficultyPace(Difficulty::Normal)) << "the first wave runs unchanged";

    w.destroyEveryAlien();
    // The bursts burn out first; only then is the wave cleared and the bonus paid.
    w.ticks(1);
    EXPECT_EQ(w.game.wave, 1);
    EXPECT_EQ(w.count(GameEvent::WaveCleared), 0);
    for (int frame = 0; frame < 600 && w.game.wave == 1; ++frame) w.ticks(1);
    ASSERT_EQ(w.game.wave, 2);
    EXPECT_EQ(w.count(GameEvent::WaveCleared), 1);
    EXPECT_EQ(w.game.waveBonus, Game::waveBonusPoints);
    EXPECT_EQ(ship.score, 340 + Game::waveBonusPoints);
    EXPECT_GT(w.game.waveBreakMs, 0.0f);
    EXPECT_GT(w.game.wavePace(), firstPace);

    // The break: nothing comes until it has run out. A bullet fired near its end is used up
    // (and scored) when the next formation arrives.
    while (w.game.waveBreakMs > 300.0f) w.ticks(1);
    EXPECT_EQ(w.count(GameEvent::WaveStarted), 0);
    w.game.keyUp(scancodeSpace);
    ASSERT_NE(ship.bullet, nullptr);
    w.ticks(30);
    ASSERT_EQ(w.count(GameEvent::WaveStarted), 1);
    EXPECT_EQ(ship.bullet, nullptr);
    EXPECT_EQ(ship.score, 340 + Game::waveBonusPoints + 10);
    EXPECT_EQ(ship.lives(), 2);
    EXPECT_EQ(ship.x, 123.0f);
    EXPECT_EQ(w.game.player, &ship);

    // A whole formation, dropping into its slots from above the top edge.
    const std::vector<Alien*> aliens = w.session.aliens();
    ASSERT_EQ(aliens.size(), 46u);
    for (const Alien* alien : aliens) {
        EXPECT_EQ(alien->state, Returning);
        EXPECT_LT(alien->y, alien->homeY);
        EXPECT_EQ(alien->formation, w.game.formation);
    }
    w.session.holdDives();
    w.ticks(180);
    for (const Alien* alien : w.session.aliens()) EXPECT_EQ(alien->state, InFormation);
    EXPECT_EQ(w.game.wave, 2);
}

// Each wave a step quicker than the first, up to the cap, and never past the written rates.
TEST(WaveTest, ThePaceRisesAStepAWaveUpToItsCap) {
    Game game;
    game.wavesEnabled = true;
    const float normal = difficultyPace(Difficulty::Normal);
    const struct {
        float first;
        int32_t wave;
        float expected;
    } cases[] = {
        {normal, 1, normal},
        {normal, 2, normal * (1.0f + Game::wavePaceStep)},
        {normal, 5, normal * (1.0f + 4.0f * Game::wavePaceStep)},
        {normal, 1000, normal * Game::maxWavePaceFactor},
        {1.0f, 1, 1.0f},
        {1.0f, 9, 1.0f},
        {0.9f, 1000, 1.0f},
    };
    for (const auto& c : cases) {
        game.alienPace = c.first;
        game.wave = c.wave;
        EXPECT_FLOAT_EQ(game.wavePace(), c.expected) << c.first << " in wave " << c.wave;
    }
    // Wave 5 on normal runs about as hard does.
    game.alienPace = normal;
    game.wave = 5;
    EXPECT_NEAR(game.wavePace(), difficultyPace(Difficulty::Hard), 0.01f);
}

TEST(WaveTest, WithoutWavesTheClearedSkyStaysEmptyForEver) {
    WaveGame w(false);
    Alien* const first = w.game.firstAlien;
    w.destroyEveryAlien();
    w.ticks(60 * 10);
    EXPECT_EQ(w.game.wave, 1);
    EXPECT_EQ(w.game.waveBreakMs, 0.0f);
    EXPECT_EQ(w.game.firstAlien, first);
    EXPECT_TRUE(w.game.formationCleared());
    EXPECT_EQ(w.count(GameEvent::WaveCleared) + w.count(GameEvent::WaveStarted), 0);
    EXPECT_EQ(w.game.player->score, 0);
    w.game.player->score = Game::firstExtraLife * 3;
    w.ticks(1);
    EXPECT_EQ(w.game.player->lives(), 3);
    EXPECT_EQ(w.count(GameEvent::ExtraLife), 0);
}

TEST(WaveTest, ShipsAreWonAtTheThresholdsUpToTheMost) {
    constexpr int32_t first = Game::firstExtraLife;
    constexpr int32_t every = Game::extraLifeEvery;
    const struct {
        const char* name;
        int32_t lives;
        int32_t score;
        int32_t expectedLives;
        int64_t events;
        int32_t expectedNext;
    } cases[] = {
        {"short of the first", 3, first - 10, 3, 0, first},
        {"the first", 3, first, 4, 1, first + every},
        {"between", 3, first + every - 10, 4, 1, first + every},
        {"two at once", 3, first + every, 5, 2, first + 2 * every},
        {"held the most already", Game::maxLives, first, Game::maxLives, 0, first + every},
        {"three thresholds, room for one", 4, first + 2 * every, 5, 1, first + 3 * every},
        {"with one ship left", 1, first, 2, 1, first + every},
        // Near the largest score the thresholds stop short of overflowing.
        {"the largest score", 3, INT32_MAX, 5, 2, first + every * ((INT32_MAX - first) / every)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WaveGame w(true);
        w.game.player->livesLeft = c.lives;
        w.game.player->score = c.score;
        w.ticks(1);
        EXPECT_EQ(w.game.player->lives(), c.expectedLives);
        EXPECT_EQ(w.count(GameEvent::ExtraLife), c.events);
        EXPECT_EQ(w.game.nextExtraLife, c.expectedNext);
        // A threshold passed is not paid twice.
        w.ticks(1);
        EXPECT_EQ(w.count(GameEvent::ExtraLife), c.events);
    }
}

// A new game starts again from the first wave, its pace and its first threshold.
TEST(WaveTest, ARestartBeginsAtTheFirstWave) {
    WaveGame w(true);
    w.game.wave = 4;
    w.game.nextExtraLife = Game::firstExtraLife + 3 * Game::extraLifeEvery;
    w.game.player->livesLeft = 0;
    w.ticks(1);
    w.game.keyDown(scancodeReturn);
    EXPECT_EQ(w.game.wave, 1);
    EXPECT_EQ(w.game.waveBreakMs, 0.0f);
    EXPECT_EQ(w.game.nextExtraLife, Game::firstExtraLife);
    EXPECT_EQ(w.game.wavePace(), difficultyPace(Difficulty::Normal));
    EXPECT_EQ(w.game.player->lives(), 3);
}

// The golden replay of a game with waves: recorded in the version with the game's flags, it plays
// back frame for frame through the wave's end, the banner's break and the second formation.
TEST(WaveTest, TheGoldenReplayOfAClearedWavePlaysTheSame) {
    Replay replay;
    std::string error;
    ASSERT_TRUE(readReplayFile("tests/replays/wave-cleared.replay", &replay, &error)) << error;
    EXPECT_TRUE(replay.wavesEnabled);
    EXPECT_EQ(replay.version, Replay::flagsVersion);
    ProgramGame program(replay.seed, replay.pace, replay.wavesEnabled);
    GameRun run(&program.game, nullptr);
    ReplayPlayer player(&replay);
    int64_t cleared = 0, started = 0;
    while (!player.finished() && player.divergedAt == 0) {
        player.step(run);
        for (GameEvent event : program.events) {
            cleared += event == GameEvent::WaveCleared;
            started += event == GameEvent::WaveStarted;
        }
        program.events.clear();
    }
    EXPECT_EQ(player.divergedAt, 0u);
    EXPECT_EQ(program.game.wave, 2);
    EXPECT_EQ(cleared, 1);
    EXPECT_EQ(started, 1);
    EXPECT_GE(program.game.player->score, Game::waveBonusPoints);

    // Played without waves, the same keys give another game, caught at the first checksum after
    // the first formation would have been replaced.
    ProgramGame plain(replay.seed, replay.pace, false);
    GameRun plainRun(&plain.game, nullptr);
    ReplayPlayer plainPlayer(&replay);
    while (!plainPlayer.finished() && plainPlayer.divergedAt == 0) {
        plainPlayer.step(plainRun);
        plain.events.clear();
    }
    EXPECT_NE(plainPlayer.divergedAt, 0u);
}

}  // namespace
