#include "session/session.h"

#include <cstdio>

#include "game/keys.h"
#include "game/player_ship.h"
#include "session/game_wave.h"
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
              difficultyPace(firstDifficulty)),
      run(&program.game, record && shown == nullptr ? &recording : nullptr),
      clock(counterFrequency),
      difficulty(&program.game, firstDifficulty),
      player(shown),
      muted(startMuted),
      muteKeyHeld(false),
      keySeen(false) {
    if (shown != nullptr) {
        warnIfCutShort(*shown);
        difficulty.choose(difficultyOfPace(shown->pace, firstDifficulty));
        program.game.alienPace = shown->pace;
    }
    recording.seed = ProgramGame::defaultSeed;
    recording.pace = program.game.alienPace;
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
    keySeen = true;
    // Before the first tick the game is not yet set up to take keys.
    if (run.frames == 0) return;
    if (attract.showing()) {
        // Any key ends the demonstration; Return goes on to start a game at once.
        attract.stop();
        if (scancode != scancodeReturn) return;
    }
    if (nameKeyDown(scancode)) return;
    if (pause.keyDown(scancode, phaseOf(program.game))) return;
    difficulty.keyDown(scancode);
    // A game lost on the last tick is over before any tick has shown "Game Over": a Return now
    // restarts it at once, so its score is kept first, or no tick would see it end.
    if (scancode == scancodeReturn && phaseOf(program.game) == ScreenPhase::GameOver &&
        run.shown != ScreenPhase::GameOver) {
        keepScore(false);
    }
    run.keyDown(scancode);
}

bool Session::nameKeyDown(int32_t scancode) {
    if (!nameEntry.active || phaseOf(program.game) != ScreenPhase::GameOver) return false;
    // The keys that name the entry never reach the game, nor its recording.
    if (nameEntry.keyDown(scancode) == NameEntry::Outcome::Confirmed) {
        scores.rename(nameEntry.name);
        playerName = nameEntry.name;
        nameEntered = nameEntry.name;
    }
    return true;
}

bool Session::takesEscape() const {
    return attract.showing() ||
           (nameEntry.active && phaseOf(program.game) == ScreenPhase::GameOver);
}

const Canvas& Session::screen() const {
    return attract.showing() ? attract.program->screen : program.screen;
}

void Session::keyUp(int32_t scancode) {
    if (scancode == scancodeM) muteKeyHeld = false;
    const bool keptFromGame = pause.keyUp(scancode);
    if (shown != nullptr || run.frames == 0 || keptFromGame || nameEntry.active) return;
    run.keyUp(scancode);
}

void Session::focusLost() {
    if (shown == nullptr) pause.focusLost(phaseOf(program.game));
}

void Session::step(int64_t now) {
    const uint64_t ticksBefore = run.frames;
    if (shown != nullptr) {
        if (pause.paused || player.finished()) return;
        player.step(run);
        if (player.divergedAt == player.nextFrame) {
            std::fprintf(stderr, "Replay diverged at frame %zu\n", player.nextFrame);
        }
    } else if (phaseOf(program.game) == ScreenPhase::Title && run.frames > 0) {
        // The title's game stands still while the demonstration plays, as if paused.
        const int64_t elapsed = clock.started ? now - clock.previousStart : 0;
        const bool wasShowing = attract.showing();
        attract.step(elapsed, clock.frequency, !keySeen);
        if (attract.showing() || wasShowing) {
            clock.previousStart = now;
        } else {
            pause.step(run, clock, now);
        }
    } else {
        // The game's timers run on the frame time: from the previous tick's start to this one's.
        pause.step(run, clock, now);
    }
    keySeen = false;
    if (run.recording != nullptr) {
        recording.pace = program.game.alienPace;
        recordingFile.update(recording);
    }
    if (run.frames != ticksBefore && run.gameJustEnded) keepScore(true);
    const int32_t lives = program.game.player != nullptr ? program.game.player->lives() : 0;
    music.step(run.shown, gameWave(program.game), lives, run.frames != ticksBefore);
}

void Session::keepScore(bool askName) {
    nameEntry.active = false;
    const std::string offered = NameEntry::fitted(playerName);
    scores.gameEnded(program.game.player->score, difficultyName(), run.secondsPlayed(), offered);
    // A recorded game shown again is not the player's to name.
    if (askName && shown == nullptr && scores.markedPlace >= 0) nameEntry.begin(offered);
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
    if (attract.showing()) {
        attract.draw(pixels, width, height, pitch);
        return;
    }
    if (shown == nullptr && run.frames > 0 && run.shown == ScreenPhase::Title) {
        titleOverlay.draw(pixels, width, height, pitch, scores.table);
    }
    difficulty.draw(pixels, width, height, pitch);
    scoreOverlay.draw(pixels, width, height, pitch, run.shown, scores, gameWave(program.game),
                      nameEntry);
    if (pause.paused) pauseOverlay.draw(pixels, width, height, pitch);
}
