#include "session/session.h"

#include <cstdio>

#include "game/bullet.h"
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

// The menus' own keys besides the bound ones (SDL's numbers for the arrows up and down).
constexpr int32_t scancodeUp = 82;
constexpr int32_t scancodeDown = 81;

// The menu key a press stands for: the arrows, Return and Escape, or the action it is bound to.
bool menuKeyOf(int32_t key, const InputAction* action, MenuKey* menuKey) {
    if (key == scancodeUp) {
        *menuKey = MenuKey::Up;
    } else if (key == scancodeDown) {
        *menuKey = MenuKey::Down;
    } else if (key == scancodeLeft || (action != nullptr && *action == InputAction::Left)) {
        *menuKey = MenuKey::Left;
    } else if (key == scancodeRight || (action != nullptr && *action == InputAction::Right)) {
        *menuKey = MenuKey::Right;
    } else if (key == scancodeReturn || (action != nullptr && (*action == InputAction::Start ||
                                                               *action == InputAction::Fire))) {
        *menuKey = MenuKey::Choose;
    } else if (key == scancodeEscape) {
        *menuKey = MenuKey::Back;
    } else {
        return false;
    }
    return true;
}

// The action a game key stands for, as a pad's keys come.
bool actionOfGameKey(int32_t key, InputAction* action) {
    for (InputAction candidate : allInputActions) {
        if (gameScancodeOf(candidate) == key) {
            *action = candidate;
            return true;
        }
    }
    return false;
}

size_t indexOf(InputAction action) {
    return static_cast<size_t>(action);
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
      muteKeyHeld(false),
      keySeen(false),
      quitAsked(false),
      awaitingPad(false),
      fireHeld(false),
      pressTakenByMenu{},
      difficultyShown(::difficultyName(firstDifficulty)) {
    menuOverlay.model = &menu;
    menuOverlay.values.options = &options;
    menuOverlay.values.muted = &muted;
    menuOverlay.values.difficulty = &difficultyShown;
    menuOverlay.values.difficultyFixed = &program.game.started;
    menuOverlay.values.scores = &scores;
    if (shown == nullptr) {
        menu.open(MenuScreen::Title);
    } else {
        warnIfCutShort(*shown);
        difficulty.choose(difficultyOfPace(shown->pace, firstDifficulty));
        program.game.alienPace = shown->pace;
    }
    recording.seed = ProgramGame::defaultSeed;
    recording.pace = program.game.alienPace;
    recording.wavesEnabled = program.game.wavesEnabled;
}

void Session::keyDown(int32_t scancode) {
    if (menu.awaitingBinding) {
        bindAwaited(scancode, false);
        return;
    }
    // While a name is typed, M is a letter of it.
    if (scancode == scancodeM && !muteKeyHeld && !namingEntry()) {
        muteKeyHeld = true;
        muted = !muted;
    }
    InputAction action;
    const bool bound = options.keys.actionOf(scancode, &action);
    const bool pauseKey = scancode == scancodePause || (bound && action == InputAction::Pause);
    if (shown != nullptr) {
        if (pauseKey) {
            pause.keyDown(scancode == scancodePause ? scancodePause : scancodeP, ScreenPhase::Play);
        }
        return;
    }
    keySeen = true;
    // Before the first tick the game is not yet set up to take keys.
    if (run.frames == 0) return;
    if (endsDemonstration(scancode, bound ? &action : nullptr) || nameKeyDown(scancode)) return;
    if (scancode == scancodePause) {
        pause.keyDown(scancodePause, phaseOf(program.game));
        followPause();
        return;
    }
    if (difficulty.keyDown(scancode)) return;
    if (routeToMenu(scancode, bound ? &action : nullptr)) return;
    if (bound) actionDown(action);
}

bool Session::endsDemonstration(int32_t key, const InputAction* action) {
    if (!attract.showing()) return false;
    attract.stop();
    // Any key ends the demonstration; the start's key goes on to the title menu, on its first
    // line, and so starts a game at once.
    if (key != scancodeReturn && (action == nullptr || *action != InputAction::Start)) return true;
    menu.open(MenuScreen::Title);
    return false;
}

bool Session::namingEntry() const {
    return nameEntry.active && phaseOf(program.game) == ScreenPhase::GameOver;
}

bool Session::nameKeyDown(int32_t scancode) {
    if (!namingEntry()) return false;
    // The keys that name the entry never reach the game, nor its recording.
    if (nameEntry.keyDown(scancode) == NameEntry::Outcome::Confirmed) {
        scores.rename(nameEntry.name);
        playerName = nameEntry.name;
        nameEntered = nameEntry.name;
    }
    return true;
}

bool Session::takesEscape() const {
    return attract.showing() || namingEntry();
}

const Canvas& Session::screen() const {
    return attract.showing() ? attract.program->screen : program.screen;
}

void Session::keyUp(int32_t scancode) {
    if (scancode == scancodeM) muteKeyHeld = false;
    if (scancode == scancodePause) {
        pause.keyUp(scancodePause);
        return;
    }
    InputAction action;
    if (options.keys.actionOf(scancode, &action)) actionUp(action);
}

void Session::padKeyDown(int32_t gameKey) {
    if (menu.awaitingBinding) return;
    InputAction action;
    const bool bound = actionOfGameKey(gameKey, &action);
    if (shown != nullptr) {
        if (bound && action == InputAction::Pause) pause.keyDown(scancodeP, ScreenPhase::Play);
        return;
    }
    keySeen = true;
    if (run.frames == 0) return;
    if (endsDemonstration(gameKey, bound ? &action : nullptr) || nameKeyDown(gameKey)) return;
    if (routeToMenu(gameKey, bound ? &action : nullptr)) return;
    if (bound) actionDown(action);
}

void Session::padKeyUp(int32_t gameKey) {
    InputAction action;
    if (actionOfGameKey(gameKey, &action)) actionUp(action);
}

bool Session::padButtonDown(int32_t button) {
    if (!menu.awaitingBinding || !awaitingPad) return false;
    bindAwaited(button, true);
    return true;
}

bool Session::escapeGoesBack() const {
    return menu.awaitingBinding || menu.depth > 1 || takesEscape();
}

void Session::actionDown(InputAction action) {
    const int32_t key = gameScancodeOf(action);
    const bool kept = pause.keyDown(key, phaseOf(program.game));
    followPause();
    if (kept) return;
    if (action == InputAction::Fire) fireHeld = true;
    // A game lost on the last tick is over before any tick has shown "Game Over": a Return now
    // restarts it at once, so its score is kept first, or no tick would see it end.
    if (key == scancodeReturn && phaseOf(program.game) == ScreenPhase::GameOver &&
        run.shown != ScreenPhase::GameOver) {
        keepScore(false);
    }
    run.keyDown(key);
}

void Session::actionUp(InputAction action) {
    const int32_t key = gameScancodeOf(action);
    if (action == InputAction::Fire) fireHeld = false;
    const bool keptFromGame = pause.keyUp(key);
    bool& taken = pressTakenByMenu[indexOf(action)];
    const bool takenByMenu = taken;
    taken = false;
    if (shown != nullptr || run.frames == 0 || keptFromGame || takenByMenu || nameEntry.active) {
        return;
    }
    run.keyUp(key);
}

bool Session::routeToMenu(int32_t key, const InputAction* action) {
    if (!menu.isOpen()) return false;
    // The pause's own key resumes from any of the pause's menus.
    if (action != nullptr && *action == InputAction::Pause) return false;
    if (action != nullptr && *action == InputAction::Fire)
        pressTakenByMenu[indexOf(*action)] = true;
    MenuKey menuKey;
    if (menuKeyOf(key, action, &menuKey)) carryOut(menu.press(menuKey));
    return true;
}

void Session::carryOut(const MenuChoice& choice) {
    switch (choice.command) {
        case MenuCommand::None:
            break;
        case MenuCommand::StartGame:
            menu.close();
            run.keyDown(scancodeReturn);
            break;
        case MenuCommand::Quit:
            quitAsked = true;
            break;
        case MenuCommand::Resume:
            pause.paused = false;
            menu.close();
            break;
        case MenuCommand::QuitToTitle:
            pause.paused = false;
            fireHeld = false;
            run.backToTitle();
            menu.open(MenuScreen::Title);
            break;
        case MenuCommand::Change:
            changeOption(choice.item, choice.direction);
            break;
        case MenuCommand::AwaitBinding:
            awaitingPad = choice.item >= MenuItem::PadLeft;
            break;
        case MenuCommand::ResetControls:
            options.keys = InputBindings::keyboardDefaults();
            options.pad = InputBindings::padDefaults();
            break;
    }
}

void Session::changeOption(MenuItem item, int direction) {
    const auto stepVolume = [direction](int32_t& volume) {
        volume += direction * PlayerOptions::volumeStep;
        if (volume < 0) volume = 0;
        if (volume > PlayerOptions::volumeLimit) volume = PlayerOptions::volumeLimit;
    };
    switch (item) {
        case MenuItem::Difficulty: {
            // A game under way keeps the pace it started at, as its recording does.
            if (program.game.started) break;
            size_t at = 0;
            while (at < difficultyCount && allDifficulties[at] != difficulty.chosen) ++at;
            const size_t next = (at + difficultyCount + (direction < 0 ? -1 : 1)) % difficultyCount;
            difficulty.choose(allDifficulties[next]);
            break;
        }
        case MenuItem::Volume:
            stepVolume(options.volume);
            break;
        case MenuItem::MusicVolume:
            stepVolume(options.musicVolume);
            break;
        case MenuItem::Mute:
            muted = !muted;
            break;
        case MenuItem::FullScreen:
            options.fullScreen = !options.fullScreen;
            break;
        case MenuItem::WholeNumberScaling:
            options.integerScale = !options.integerScale;
            break;
        case MenuItem::SmoothScaling:
            options.smooth = !options.smooth;
            break;
        case MenuItem::FireWhileHeld:
            options.fireWhileHeld = !options.fireWhileHeld;
            break;
        default:
            break;
    }
}

void Session::bindAwaited(int32_t code, bool pad) {
    if (!pad && code == scancodeEscape) {
        menu.finishBinding();
        return;
    }
    // A key the program keeps for itself is not taken: the line goes on waiting.
    if (pad != awaitingPad || (!pad && InputBindings::isReservedKey(code))) return;
    static constexpr InputAction lineActions[] = {InputAction::Left, InputAction::Right,
                                                  InputAction::Fire, InputAction::Start,
                                                  InputAction::Pause};
    const MenuItem item = menu.chosenItem();
    const size_t line = static_cast<size_t>(item) -
                        static_cast<size_t>(pad ? MenuItem::PadLeft : MenuItem::KeyLeft);
    const InputAction action = lineActions[line];
    (pad ? options.pad : options.keys).bind(action, code);
    // The key's release comes next, to the action it now stands for: fire's must not fire.
    if (action == InputAction::Fire) pressTakenByMenu[indexOf(action)] = true;
    menu.finishBinding();
}

void Session::followPause() {
    if (pause.paused && !menu.isOpen()) menu.open(MenuScreen::Pause);
    if (!pause.paused && menu.isOpen() && menu.stack[0] == MenuScreen::Pause) menu.close();
}

void Session::fireAgainWhileHeld() {
    if (!options.fireWhileHeld || !fireHeld || pause.paused) return;
    const PlayerShip* ship = program.game.player;
    if (phaseOf(program.game) != ScreenPhase::Play || ship == nullptr || ship->isDead()) return;
    if (ship->bullet != nullptr && !ship->bullet->gone) return;
    // The game fires on the release: a release and a press again, recorded as the player's.
    run.keyUp(scancodeSpace);
    run.keyDown(scancodeSpace);
}

void Session::focusLost() {
    if (shown != nullptr) return;
    pause.focusLost(phaseOf(program.game));
    followPause();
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
    } else if (phaseOf(program.game) == ScreenPhase::Title && run.frames > 0) {
        // The title's game stands still while the demonstration plays, as if paused.
        const int64_t elapsed = clock.started ? now - clock.previousStart : 0;
        const bool wasShowing = attract.showing();
        // Only the title menu's own screen counts as idle: not the options or the table.
        attract.step(elapsed, clock.frequency, !keySeen && menu.depth <= 1);
        if (attract.showing() || wasShowing) {
            clock.previousStart = now;
        } else {
            pause.step(run, clock, now);
        }
    } else {
        fireAgainWhileHeld();
        // The game's timers run on the frame time: from the previous tick's start to this one's.
        pause.step(run, clock, now);
    }
    if (shown == nullptr && phaseOf(program.game) == ScreenPhase::Title && !menu.isOpen()) {
        menu.open(MenuScreen::Title);
    }
    keySeen = false;
    if (run.recording != nullptr) {
        recording.pace = program.game.alienPace;
        recordingFile.update(recording);
    }
    const bool ticked = run.frames != ticksBefore;
    if (ticked && run.gameJustEnded) keepScore(true);
    if (ticked) {
        hud.ticked();
        for (int32_t e = eventsBefore; e < program.events.count; ++e) {
            if (program.events.events[e] == GameEvent::ExtraLife) hud.shipWon();
        }
    }
    const int32_t lives = program.game.player != nullptr ? program.game.player->lives() : 0;
    if (attract.showing()) {
        music.hush();
    } else {
        music.step(run.shown, program.game.wave, lives, ticked);
    }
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
    const int64_t best = scores.table.entries.empty() ? 0 : scores.table.best();
    if (attract.showing()) {
        const Game& demoGame = attract.program->game;
        if (attract.run->shown == ScreenPhase::Play && demoGame.wavesEnabled) {
            hud.draw(pixels, width, height, pitch, demoGame, best);
        }
        attract.draw(pixels, width, height, pitch);
        return;
    }
    if (shown == nullptr && run.frames > 0 && run.shown == ScreenPhase::Title) {
        char keys[128];
        menuOverlay.describeKeys(keys, sizeof keys);
        titleOverlay.draw(pixels, width, height, pitch, scores.table, keys);
    }
    difficulty.draw(pixels, width, height, pitch);
    if (run.shown == ScreenPhase::Play && program.game.wavesEnabled) {
        hud.draw(pixels, width, height, pitch, program.game, best);
    }
    scoreOverlay.draw(pixels, width, height, pitch, run.shown, scores, program.game.wave,
                      nameEntry);
    // The options and controls opened over the pause hide the pause screen.
    if (pause.paused && menu.depth <= 1) pauseOverlay.draw(pixels, width, height, pitch);
    difficultyShown = difficultyName();
    menuOverlay.draw(pixels, width, height, pitch);
}
