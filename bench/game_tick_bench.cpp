// One whole frame of the game on the 800x600 screen, against a plain copy of the screen measured
// in the same run. The play frame carries a busy scene: the background, the stars, 46 aliens of
// which six dive and fire, two bursts of particles, the ship with its bullet and the heads-up
// display. The closing table also gives each tick as a share of the 16.67 ms frame.
//
// The play frame of the fifth wave with every feature on: waves and extra ships in the game, and
// the heads-up display with the ships, the scores and the wave drawn over the finished frame.
//
// The play frame once more with sound: the game's events played each frame through the mixer,
// on SDL's disk driver writing to /dev/null in real time (unless SDL_AUDIODRIVER says otherwise),
// so that the mixing thread runs beside the frames as in the program.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "app/sound/sound_player.h"
#include "bench/memcpy_baseline.h"
#include "bench/ratio_reporter.h"
#include "game/alien.h"
#include "game/game.h"
#include "game/keys.h"
#include "game/player_ship.h"
#include "session/difficulty.h"
#include "session/overlays/hud_overlay.h"
#include "session/run/program_game.h"

namespace {

constexpr size_t screenBytes =
    size_t{ProgramGame::screenWidth} * ProgramGame::screenHeight * sizeof(uint32_t);
constexpr float frameMs = 16.67f;
// Ticks between two rebuilds of the scene: short enough for the bursts to keep burning.
constexpr int ticksPerScene = 10;
// Sound may cost no more than the run-to-run noise of the frame, in CPU time: on a machine shared
// with other work the wall time of the two frames differs by more than that from waits alone.
constexpr double soundCostTarget = 1.05;

std::vector<Alien*> chainOf(const Game& game) {
    std::vector<Alien*> aliens;
    for (Alien* a = game.firstAlien; a != nullptr; a = a->next) aliens.push_back(a);
    return aliens;
}

// A fresh game with six aliens diving and about to fire, two bursts just started, and the ship
// firing. The ship gets lives enough never to reach the game-over screen here.
void buildBusyScene(Game& game) {
    game.restart();
    PlayerShip* ship = game.player;
    ship->livesLeft = 1000;
    std::vector<Alien*> aliens = chainOf(game);
    for (Alien* a : aliens) a->diveTimer = 1e9f;  // no further dives: the scene stays as set
    const int divers[] = {20, 22, 25, 33, 38, 41};
    int k = 0;
    for (int index : divers) {
        Alien* a = aliens[index];
        a->state = Diving;
        a->x = 80.0f + 110.0f * static_cast<float>(k);
        a->y = 260.0f + 25.0f * static_cast<float>(k);
        a->velocityX = k % 2 == 0 ? 0.3f : -0.3f;
        a->velocityY = 0.95f;
        a->arcDirection = k % 2 == 0 ? -1.0f : 1.0f;
        a->diveSpeed = 3.0f;
        a->fireTimer = 0.0f;
        ++k;
    }
    aliens[5]->explode();
    aliens[12]->explode();
    ship->keyUp(scancodeSpace);  // released: a shot in flight
}

// The program's game with the aliens at their written rates, on its title screen; null (the
// benchmark skipped) when the screen cannot be allocated.
std::unique_ptr<ProgramGame> titleGame(benchmark::State& state) {
    auto program =
        std::make_unique<ProgramGame>(ProgramGame::defaultSeed, difficultyPace(Difficulty::Arcade));
    if (!program->ready()) {
        state.SkipWithError("cannot allocate the screen");
        return nullptr;
    }
    program->game.init();
    return program;
}

// The busy frame, again and again; with a sound player, the frame's events are played too.
void playTicks(benchmark::State& state, SoundPlayer* sound) {
    const std::unique_ptr<ProgramGame> program = titleGame(state);
    if (program == nullptr) return;
    Game& game = program->game;
    game.keyDown(scancodeReturn);
    int ticks = 0;
    for (auto _ : state) {
        if (ticks % ticksPerScene == 0) {
            state.PauseTiming();
            buildBusyScene(game);
            state.ResumeTiming();
        }
        game.tick(frameMs);
        // Without sound the queue is emptied as the headless replay does.
        if (sound != nullptr) {
            sound->playEvents(program->events);
        } else {
            program->events.clear();
        }
        ++ticks;
        benchmark::DoNotOptimize(program->screen.pixels);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * screenBytes);
}

void BM_PlayTick(benchmark::State& state) {
    playTicks(state, nullptr);
}
// Process CPU time, so that the sound's mixing thread counts too.
BENCHMARK(BM_PlayTick)->MeasureProcessCPUTime();

void BM_PlayTickWithSound(benchmark::State& state) {
    setenv("SDL_AUDIODRIVER", "disk", 0);
    setenv("SDL_DISKAUDIOFILE", "/dev/null", 0);
    SoundPlayer sound;
    if (!sound.start(PlayerOptions::volumeLimit, false)) {
        state.SkipWithError("no sound device");
        return;
    }
    playTicks(state, &sound);
    sound.stop();
}
BENCHMARK(BM_PlayTickWithSound)->MeasureProcessCPUTime();

// The busy frame in the fifth wave (its quicker pace), with the game's own checks for a cleared
// wave and a ship won each tick, and the heads-up display over it.
void BM_WaveFiveTick(benchmark::State& state) {
    const std::unique_ptr<ProgramGame> program = titleGame(state);
    if (program == nullptr) return;
    Game& game = program->game;
    game.wavesEnabled = true;
    game.alienPace = difficultyPace(Difficulty::Normal);
    game.keyDown(scancodeReturn);
    HudOverlay hud;
    const int64_t best = 123450;
    int ticks = 0;
    for (auto _ : state) {
        if (ticks % ticksPerScene == 0) {
            state.PauseTiming();
            buildBusyScene(game);
            game.wave = 5;
            game.player->livesLeft = Game::maxLives;
            game.player->score = 0;
            state.ResumeTiming();
        }
        game.tick(frameMs);
        program->events.clear();
        hud.draw(program->screen.pixels, program->screen.width, program->screen.height,
                 program->screen.pitch, game, best);
        ++ticks;
        benchmark::DoNotOptimize(program->screen.pixels);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * screenBytes);
}
BENCHMARK(BM_WaveFiveTick);

void BM_TitleTick(benchmark::State& state) {
    const std::unique_ptr<ProgramGame> program = titleGame(state);
    if (program == nullptr) return;
    for (auto _ : state) {
        program->game.tick(frameMs);
        program->events.clear();
        benchmark::DoNotOptimize(program->screen.pixels);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * screenBytes);
}
BENCHMARK(BM_TitleTick);

BENCHMARK(BM_Memcpy_Screen);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios({{"BM_PlayTick", "BM_Memcpy_Screen", 0},
                          {"BM_TitleTick", "BM_Memcpy_Screen", 0},
                          {"BM_WaveFiveTick", "BM_PlayTick", 0},
                          {"BM_PlayTickWithSound", "BM_PlayTick", 0}});
    const auto silent = reporter.cpuTimes.find("BM_PlayTick");
    const auto withSound = reporter.cpuTimes.find("BM_PlayTickWithSound");
    if (silent != reporter.cpuTimes.end() && withSound != reporter.cpuTimes.end() &&
        silent->second > 0) {
        const double ratio = withSound->second / silent->second;
        std::printf(
            "%-30s / %-30s = %6.3f  in CPU time of the whole process (target at most "
            "%.2f: %s)\n",
            "BM_PlayTickWithSound", "BM_PlayTick", ratio, soundCostTarget,
            ratio <= soundCostTarget ? "met" : "MISSED");
    }
    std::printf("\n%-44s %10s %14s\n", "benchmark", "us/tick", "frame budget");
    for (const char* name :
         {"BM_PlayTick", "BM_PlayTickWithSound", "BM_WaveFiveTick", "BM_TitleTick"}) {
        auto measured = reporter.times.find(name);
        if (measured == reporter.times.end()) continue;
        const double microseconds = measured->second / 1000.0;  // reported in nanoseconds
        std::printf("%-44s %10.1f %13.2f%%\n", name, microseconds,
                    100.0 * microseconds / (frameMs * 1000.0));
    }
    benchmark::Shutdown();
    return 0;
}
