// AttractMode: the demonstration game the title shows when nobody plays. After idleSeconds on
// the title with no key (a pad's buttons arrive as keys), a recorded game shipped with the
// program plays through the replay code in a game of its own: its screen is shown in place of
// the title, its sounds go nowhere, its games are never scored. Any key ends it; it ends by
// itself with its last frame, and the title's count starts again. The title's game stands still
// meanwhile, its random sequence put back as it was when the demonstration began.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "records/replay.h"
#include "render/canvas.h"
#include "session/overlays/frame_overlay.h"
#include "session/run/game_run.h"
#include "session/run/program_game.h"
#include "session/run/replay_player.h"

class AttractMode : public FrameOverlay {
public:
    static constexpr int64_t idleSeconds = 20;
    static constexpr const char* demoPath = "assets/demo.replay";
    static constexpr int32_t demoY = 40;         // "DEMO", under the heads-up display
    static constexpr int32_t pressStartY = 560;  // "PRESS START", near the bottom edge
    static constexpr uint32_t textColour = 0xFFE040;

    Replay demo;
    bool loaded;      // demo holds a game that can be shown
    int64_t idleFor;  // counter ticks on the title since the last key
    // The game being shown; null while none is.
    std::unique_ptr<ProgramGame> program;
    std::unique_ptr<GameRun> run;
    std::unique_ptr<ReplayPlayer> player;
    unsigned titleRandomState;  // the title game's random sequence, put back at the end
    Canvas target;              // wraps the frame being drawn on; carries the built-in text

    AttractMode();

    // Reads the demonstration from the data folder. A missing or bad file gives one warning line
    // and no demonstration; the title simply stays.
    bool load(const char* path = demoPath);
    // Takes a loaded replay as the demonstration (the tests' way).
    void use(const Replay& replay);

    bool showing() const { return program != nullptr; }
    // One frame on the title: counts the idle time (elapsed counter ticks, idle false after a
    // key) and starts the demonstration once idleSeconds have passed; steps it while shown and
    // ends it after its last frame. frequency: counter ticks a second.
    void step(int64_t elapsed, int64_t frequency, bool idle);
    // Ends the demonstration (a key was pressed); the count starts again.
    void stop();

    // "DEMO" and "PRESS START" over the demonstration's frame.
    void draw(uint32_t* pixels, int32_t width, int32_t height, int32_t pitch) override;

private:
    void start();
};
