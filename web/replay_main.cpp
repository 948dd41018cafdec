// The browser build's headless replay, run by node over the real file system from the source
// tree (pictures from assets/): `node zorvane_replay.js tests/replays/short-game.replay`. The
// same check as the desktop's --headless: exit status 0 when every checksum matched, 1 after
// "Replay diverged at frame N".
#include <cstdio>

#include "session/run/replay_player.h"

int main(int argc, char* argv[]) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: zorvane_replay.js FILE.replay\n");
        return 2;
    }
    return replayHeadless(argv[1]);
}
