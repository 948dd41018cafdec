// Writes finished games as the program records them, each its own recording, for the score
// server's end-to-end test and benchmarks: the ship stands and fires now and then until no ship
// is left. Usage: make_finished_games <folder> <count> [arcade|normal|daily-YYYY-MM-DD]
// Arcade (the default) ends soonest; a daily board's games are played on its seed at normal's
// pace with waves.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "game/daily_seed.h"
#include "platform/atomic_file.h"
#include "records/replay.h"
#include "session/difficulty.h"
#include "session/run/program_game.h"
#include "tests/support/finished_game.h"

int main(int argc, char** argv) {
    if (argc < 3 || argc > 4) {
        std::fprintf(
            stderr,
            "usage: make_finished_games <folder> <count> [arcade|normal|daily-YYYY-MM-DD]\n");
        return 2;
    }
    const std::string folder = argv[1];
    const int count = std::atoi(argv[2]);
    const std::string kind = argc == 4 ? argv[3] : "arcade";
    unsigned seed = ProgramGame::defaultSeed;
    Difficulty difficulty = Difficulty::Arcade;
    bool waves = false;
    int year = 0;
    int month = 0;
    int day = 0;
    if (std::sscanf(kind.c_str(), "daily-%4d-%2d-%2d", &year, &month, &day) == 3) {
        seed = dailySeed(year, month, day);
        difficulty = Difficulty::Normal;
        waves = true;
    } else if (!difficultyFromName(kind.c_str(), &difficulty)) {
        std::fprintf(stderr, "make_finished_games: unknown kind %s\n", kind.c_str());
        return 2;
    }
    for (int i = 0; i < count; ++i) {
        // Each game starts at its own frame and fires first at its own moment: its own
        // recording, and scores of their own.
        const Replay game = finishedGame(seed, difficultyPace(difficulty), waves, 30 + (i % 37) * 5,
                                         nullptr, nullptr, 10 + i);
        std::string error;
        const std::string path = folder + "/game-" + std::to_string(i) + ".replay";
        if (!writeFileAtomically(path, game.serialise(), &error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 1;
        }
    }
    return 0;
}
