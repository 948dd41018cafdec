// SessionProbe: the tests' window on a session's bookkeeping, which no front end sees: the game
// to set up a case (a score, the last ship), and the parts whose state a test checks.
#pragma once

#include "session/session.h"

class SessionProbe {
public:
    Session& session;
    ProgramGame& program;
    GameRun& run;
    PauseControl& pause;
    DifficultyChoice& difficulty;
    ScoreKeeper& scores;
    NameEntry& nameEntry;
    std::string& playerName;
    AttractMode& attract;
    ReplayPlayer& player;
    MusicDirector& music;
    HudOverlay& hud;
    PlayerOptions& options;
    MenuModel& menu;
    MenuOverlay& menuOverlay;
    Replay& recording;
    WorldBoard* worldBoards;  // the world scores screen's two
    WorldEntry& gameRank;
    int64_t& dailyDay;

    explicit SessionProbe(Session& session)
        : session(session),
          program(session.program),
          run(session.run),
          pause(session.pause),
          difficulty(session.difficulty),
          scores(session.scores),
          nameEntry(session.nameEntry),
          playerName(session.playerName),
          attract(session.attract),
          player(session.replayPlayer),
          music(session.music),
          hud(session.hud),
          options(session.options),
          menu(session.menu),
          menuOverlay(session.menuOverlay),
          recording(session.recording),
          worldBoards(session.worldBoards),
          gameRank(session.gameRank),
          dailyDay(session.dailyDay) {}

    const Replay& finishedRecording() { return session.finishedRecording(); }
    const std::string& nameEntered() const { return session.nameEntered; }
    bool muted() const { return session.muted; }
};

// A session as the tests make it: a front end that can do everything, the counter stepping a
// frame at a time unless said otherwise.
inline SessionSetup testSetup(bool record = false, const Replay* shown = nullptr,
                              int64_t counterFrequency = 60) {
    SessionSetup setup;
    setup.difficulty = Difficulty::Normal;
    setup.record = record;
    setup.shown = shown;
    setup.counterFrequency = counterFrequency;
    setup.capabilities = FrontEndCapabilities::all();
    setup.version = "test";
    return setup;
}
