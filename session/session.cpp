#include "session/session.h"

#include <cstdio>

#include "game/game_event.h"
#include "game/keys.h"
#include "game/player_ship.h"
#include "session/screen_phase.h"

namespace {

// A replay is shown under the name of the difficulty whose pace it was recorded at.
Difficulty difficultyOfPace(float pace, Difficulty otherwise) {
    for (Difficulty difficulty : allDifficulties) {
        if (difficultyPace(difficulty) == pace) return difficulty;
    }
    return otherwise;
}

}  // namespace

Session::Session(Difficulty firstDifficulty, bool record, const Replay* shown, bool startMuted,
                 int64_t counterFrequency)
    : shown(shown),
      program(shown != nullptr ? shown->seed : ProgramGame::defaultSeed,
              difficultyPace(firstDifficulty), shown != nullptr ? shown->wavesEnabled : true),
      run(&program.game, record && shown == nullptr ? &recording : nullptr),
      clock(counterFrequency),
      difficulty(&program.game, firstDifficulty),
      player(shown),
      muted(startMuted),
      muteKeyHeld(false) {
    if (shown != nullptr) {
        warnIfCutShort(*shown);
        difficulty.choose(difficultyOfPace(shown->pace, firstDifficulty));
        program.game.alienPace = shown->pace;
    }
    recording.seed = ProgramGame::defaultSeed;
    recording.pace = program.game.alienPace;
    recording.wavesEnabled = program.game.wavesEnabled;
}

void Session::keyDown(int32_t scancode) {
    if (scancode == scancodeM && !muteKeyHeld) {
        muteKeyHeld = true;
        muted = !muted;
    }
    if (shown != nullptr) {
        pause.keyDown(scancode, ScreenPhase::Play);
        return;
    }
    // Before the first tick the game is not yet set up to take keys.
    if (run.frames == 0) return;
    if (pause.keyDown(scancode, phaseOf(program.game))) return;
    difficulty.keyDown(scancode);
    // A game lost on the last tick is over before any tick has shown "Game Over": a Return now
    // restarts it at once, so its score is kept first, or no tick would see it end.
    if (scancode == scancodeReturn && phaseOf(program.game) == ScreenPhase::GameOver &&
        run.shown != ScreenPhase::GameOver) {
        keepScore();
    }
    run.keyDown(scancode);
}

void Session::keyUp(int32_t scancode) {
    if (scancode == scancodeM) muteKeyHeld = false;
    const bool keptFromGame = pause.keyUp(scancode);
    if (shown != nullptr || run.frames == 0 || keptFromGame) return;
    run.keyUp(scancode);
}

void Session::focusLost() {
    if (shown == nullptr) pause.focusLost(phaseOf(program.game));
}

void Session::step(int64_t now) {
    const uint64_t ticksBefore = run.frames;
    // The queue is drained by the front end after the step; only this step's events are new.
    const int32_t eventsBefore = program.events.count;
    if (shown != nullptr) {
        if (pause.paused || player.finished()) return;
        player.step(run);
        if (player.divergedAt == player.nextFrame) {
            std::fprintf(stderr, "Replay diverged at frame %zu\n", player.nextFrame);
        }
    } else {
        // The game's timers run on the frame time: from the previous tick's start to this one's.
        pause.step(run, clock, now);
    }
    if (run.recording != nullptr) {
        recording.pace = program.game.alienPace;
        recordingFile.update(recording);
    }
    const bool ticked = run.frames != ticksBefore;
    if (ticked && run.gameJustEnded) keepScore();
    if (ticked) {
        hud.ticked();
        for (int32_t e = eventsBefore; e < program.events.count; ++e) {
            if (program.events.events[e] == GameEvent::ExtraLife) hud.shipWon();
        }
    }
    const int32_t lives = program.game.player != nullptr ? program.game.player->lives() : 0;
    music.step(run.shown, program.game.wave, lives, ticked);
}

void Session::keepScore() {
    scores.gameEnded(program.game.player->score, difficultyName(), run.secondsPlayed());
}

bool Session::finished() const {
    return shown != nullptr && player.finished();
}

const Replay& Session::finishedRecording() {
    recording.pace = program.game.alienPace;
    return recording;
}

bool Session::recordTo(const std::string& path, std::string* error) {
    return recordingFile.create(path, finishedRecording(), error);
}

bool Session::finishRecordingFile() {
    if (recordingFile.path.empty()) return true;
    std::string error;
    if (!recordingFile.finish(finishedRecording(), &error)) {
        std::fprintf(stderr, "Cannot save the recording: %s\n", error.c_str());
        return false;
    }
    std::printf("Recorded %zu frames to %s\n", recording.frames.size(), recordingFile.path.c_str());
    return true;
}

const char* Session::difficultyName() const {
    return ::difficultyName(difficulty.chosen);
}

void Session::draw(uint32_t* pixels, int32_t width, int32_t height, int32_t pitch) {
    difficulty.draw(pixels, width, height, pitch);
    if (run.shown == ScreenPhase::Play && program.game.wavesEnabled) {
        hud.draw(pixels, width, height, pitch, program.game,
                 scores.table.entries.empty() ? 0 : scores.table.best());
    }
    scoreOverlay.draw(pixels, width, height, pitch, run.shown, scores);
    if (pause.paused) pauseOverlay.draw(pixels, width, height, pitch);
}
