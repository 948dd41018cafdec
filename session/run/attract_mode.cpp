/*
 * Runs a recorded demonstration game while the title sits idle. step adds up idle time and calls
 * start once it reaches idleSeconds. After that, each step feeds the replay through a ReplayPlayer
 * and GameRun into a ProgramGame of its own, until the replay finishes or stops matching. start
 * saves the random generator's state and stop restores it, so the title's randomness goes on as if
 * no demonstration had run.
 */
#include "session/run/attract_mode.h"

#include "platform/console.h"
#include "platform/data_folder.h"
#include "platform/random.h"

AttractMode::AttractMode()
    : loaded(false), idleFor(0), titleRandomState(1), target(0, 0, nullptr, 0) {}

bool AttractMode::load(const char* path) {
    std::string error;
    // An empty recording counts as not loaded, as there is nothing to show.
    loaded = readReplayFile(dataPath(path), &demo, &error) && !demo.frames.empty();
    if (!loaded) {
        printWarning("no demonstration game: %s",
                     error.empty() ? "the recording is empty" : error.c_str());
    }
    return loaded;
}

void AttractMode::use(const Replay& replay) {
    demo = replay;
    loaded = !demo.frames.empty();
}

void AttractMode::step(int64_t elapsed, int64_t frequency, bool idle) {
    if (showing()) {
        player->step(*run);
        // Nobody hears the demonstration.
        program->events.clear();
        if (player->divergedAt != 0) {
            // Damaged, or recorded by a game that has changed since: it would show a game that
            // was never played, and would do so again every time.
            printWarning(
                "the demonstration game stops matching its recording at frame %llu; "
                "it is not shown again",
                static_cast<unsigned long long>(player->divergedAt));
            // Cleared so step never starts it again, until a new load or use.
            loaded = false;
        }
        if (player->finished() || player->divergedAt != 0) stop();
        return;
    }
    // Any step that is not idle resets the count. idleSeconds * frequency turns the threshold into
    // the same ticks as elapsed.
    idleFor = idle ? idleFor + elapsed : 0;
    if (loaded && idleFor >= idleSeconds * frequency) start();
}

void AttractMode::start() {
    titleRandomState = randomState();
    program = std::make_unique<ProgramGame>(demo.seed, demo.pace, demo.wavesEnabled);
    // If the game could not be set up, the random state is put back and the count restarts, so
    // another try waits a full idleSeconds.
    if (!program->ready()) {
        program.reset();
        seedRandom(titleRandomState);
        idleFor = 0;
        return;
    }
    // The run holds a pointer to program's game, so program must outlive it.
    run = std::make_unique<GameRun>(&program->game, nullptr);
    player = std::make_unique<ReplayPlayer>(&demo);
    player->step(*run);
    program->events.clear();
}

void AttractMode::stop() {
    idleFor = 0;
    // idleFor is reset even when nothing is showing, so the wait starts over.
    if (!showing()) return;
    player.reset();
    // The run goes before the program, whose game it points to.
    run.reset();
    program.reset();
    seedRandom(titleRandomState);
}

void AttractMode::draw(uint32_t* pixels, int32_t width, int32_t height, int32_t pitch) {
    if (!showing()) return;
    target.pixels = pixels;
    target.width = width;
    target.height = height;
    target.pitch = pitch;
    target.printCentred("DEMO", demoY, textColour);
    target.printCentred("PRESS START", pressStartY, textColour);
}
