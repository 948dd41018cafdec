#include "session/session.h"

#include <cstdio>

#include "game/bullet.h"
#include "game/daily_seed.h"
#include "game/game_event.h"
#include "game/keys.h"
#include "game/player_ship.h"
#include "platform/clock.h"
#include "platform/random.h"
#include "session/run/screen_phase.h"

namespace {

// A replay is shown under the name of the difficulty whose pace it was recorded at.
Difficulty difficultyOfPace(float pace, Difficulty otherwise) {
    for (Difficulty difficulty : allDifficulties) {
        if (difficultyPace(difficulty) == pace) return difficulty;
    }
    return otherwise;
}

size_t indexOf(InputAction action) {
    return static_cast<size_t>(action);
}

bool is(const InputAction* action, InputAction wanted) {
    return action != nullptr && *action == wanted;
}

bool shipAliveInPlay(const Game& game) {
    return game.started && game.player->lives() > 0 && !game.player->isDead();
}

}  // namespace

Session::Session(const SessionSetup& setup)
    : shownRecording(setup.shown),
      capabilities(setup.capabilities),
      program(shownRecording != nullptr ? shownRecording->seed : ProgramGame::defaultSeed,
              difficultyPace(setup.difficulty),
              shownRecording != nullptr ? shownRecording->wavesEnabled : !setup.options.classic),
      finishedGameDue(false),
      run(&program.game, setup.record && shownRecording == nullptr ? &recording : nullptr),
      clock(setup.counterFrequency),
      difficulty(&program.game, setup.difficulty),
      playerName(setup.playerName),
      replayPlayer(shownRecording),
      muted(setup.muted),
      keySeen(false),
      options(setup.options),
      today(setup.today != nullptr ? setup.today : utcDaysSinceEpoch),
      dailyDay(0),
      dayShown(0),
      boardsAsked(false),
      rankAwaited(false),
      quitAsked(false),
      keepAsked(false),
      recordingRun(setup.record),
      optionsWereOpen(false),
      fireHeld(false),
      difficultyShown(::difficultyName(setup.difficulty)),
      pressReached(notHeld) {
    for (int8_t& hold : keyHolds) hold = notHeld;
    for (int8_t& hold : padHolds) hold = notHeld;
    menu.capabilities = capabilities;
    menuOverlay.model = &menu;
    menuOverlay.values.options = &options;
    menuOverlay.values.muted = &muted;
    menuOverlay.values.difficulty = &difficultyShown;
    menuOverlay.values.difficultyFixed = &program.game.started;
    menuOverlay.values.scores = &scores;
    menuOverlay.values.today = &dayShown;
    menuOverlay.values.worldBoards = worldBoards;
    menuOverlay.values.dailyRank = &dailyRank;
    dayShown = today();
    menuOverlay.values.keyName = setup.keyName;
    menuOverlay.values.buttonName = setup.buttonName;
    titleOverlay.version = setup.version;
    recording.programVersion = setup.version;
    if (shownRecording == nullptr) {
        menu.open(MenuScreen::Title);
    } else {
        warnIfCutShort(*shownRecording);
        chooseDifficulty(difficultyOfPace(shownRecording->pace, setup.difficulty));
        program.game.alienPace = shownRecording->pace;
    }
    recording.seed = ProgramGame::defaultSeed;
    recording.pace = program.game.alienPace;
    recording.wavesEnabled = program.game.wavesEnabled;
    scores.classic = !program.game.wavesEnabled;
    fillFrame();
}

void Session::openScores(const std::string& folder) {
    scores.open(folder, shownRecording == nullptr);
}

std::string Session::scoresPath() const {
    return scores.file != nullptr ? scores.file->path : std::string();
}

void Session::loadDemonstration() {
    if (shownRecording == nullptr) attract.load();
}

SessionMode Session::mode() const {
    if (shownRecording != nullptr) return pause.paused ? SessionMode::Paused : SessionMode::Replay;
    if (run.frames == 0) return SessionMode::Starting;
    if (attract.showing()) return SessionMode::Demonstration;
    if (menu.depth() > 1) return SessionMode::Menu;
    if (pause.paused) return SessionMode::Paused;
    switch (phaseOf(program.game)) {
        case ScreenPhase::Title:
            return SessionMode::Title;
        case ScreenPhase::Play:
            return SessionMode::Play;
        case ScreenPhase::GameOver:
            return namingEntry() ? SessionMode::Naming : SessionMode::GameOver;
    }
    return SessionMode::Play;
}

void Session::input(const InputEvent& event) {
    switch (event.kind) {
        case InputEvent::Kind::KeyDown:
            press(false, event.code, event.repeat);
            break;
        case InputEvent::Kind::KeyUp:
            release(false, event.code);
            break;
        case InputEvent::Kind::PadDown:
            press(true, event.code, false);
            break;
        case InputEvent::Kind::PadUp:
            release(true, event.code);
            break;
        case InputEvent::Kind::FocusLost:
            focusLost();
            break;
        case InputEvent::Kind::FullScreenSet:
            options.fullScreen = event.code != 0;
            break;
    }
    // A key that ended the demonstration let its game go: the frame shows the title's again.
    frame_.screen = &screen();
    frame_.quit = quitAsked;
}

int8_t* Session::holdOf(bool pad, int32_t code) {
    if (code < 0) return nullptr;
    if (pad) return code < padInputLimit ? &padHolds[code] : nullptr;
    return code < keyLimit ? &keyHolds[code] : nullptr;
}

bool Session::actionOf(bool pad, int32_t code, InputAction* action) const {
    if (pad && (code == padStickLeft || code == padStickRight)) {
        *action = code == padStickLeft ? InputAction::Left : InputAction::Right;
        return true;
    }
    return (pad ? options.pad : options.keys).actionOf(code, action);
}

bool Session::heldByAnother(InputAction action) const {
    const int8_t wanted = static_cast<int8_t>(indexOf(action));
    for (int8_t hold : keyHolds) {
        if (hold == wanted) return true;
    }
    for (int8_t hold : padHolds) {
        if (hold == wanted) return true;
    }
    return false;
}

void Session::press(bool pad, int32_t code, bool repeat) {
    int8_t* hold = holdOf(pad, code);
    repeat = repeat || (hold != nullptr && *hold != notHeld);
    if (menu.awaitingBinding()) {
        if (repeat) return;
        bindAwaited(code, pad);
        // The key's release comes next and goes nowhere: a new fire key must not fire.
        if (hold != nullptr) *hold = heldNothing;
        return;
    }
    InputAction bound;
    const InputAction* action = actionOf(pad, code, &bound) ? &bound : nullptr;
    const SessionMode now = mode();
    // While a name is typed, M is a letter of it.
    if (!pad && code == scancodeM && !repeat && now != SessionMode::Naming) {
        muted = !muted;
    }
    if (repeat) {
        // Escape held down quits where a press of it would, once the name it kept is no longer
        // asked for.
        const bool escapeQuits = now == SessionMode::Title || now == SessionMode::Play ||
                                 now == SessionMode::GameOver || now == SessionMode::Paused ||
                                 now == SessionMode::Replay;
        if (!pad && code == scancodeEscape && escapeQuits) askQuit();
        // A held key's repeats reach only the game in play, as they always have; its release
        // then goes to the game too.
        if (now == SessionMode::Play && action != nullptr && *action != InputAction::Pause) {
            actionDown(*action);
            if (hold != nullptr) *hold = static_cast<int8_t>(indexOf(*action));
        }
        return;
    }
    pressReached = heldNothing;
    switch (now) {
        case SessionMode::Starting:
            // Before the first tick the game is not yet set up to take keys.
            keySeen = true;
            if (!pad && code == scancodeEscape) askQuit();
            break;
        case SessionMode::Replay:
            if (!pad && code == scancodeEscape) askQuit();
            if ((!pad && code == scancodePause) || is(action, InputAction::Pause)) togglePause();
            break;
        case SessionMode::Demonstration: {
            keySeen = true;
            attract.stop();
            // Any key ends the demonstration; the start's key goes on to the title menu, on its
            // first line, and so starts a game at once.
            const bool start = is(action, InputAction::Start) || (!pad && code == scancodeReturn);
            if (start) {
                menu.open(MenuScreen::Title);
                carryOut(menu.press(MenuKey::Choose));
            }
            break;
        }
        case SessionMode::Naming:
            keySeen = true;
            pressName(nameKeyOf(pad, code, action));
            break;
        case SessionMode::Title:
        case SessionMode::Menu:
        case SessionMode::Paused:
            keySeen = true;
            if (shownRecording != nullptr) {
                if ((!pad && code == scancodePause) || is(action, InputAction::Pause)) {
                    togglePause();
                }
                if (!pad && code == scancodeEscape) askQuit();
                break;
            }
            pressInMenu(pad, code, action, now);
            break;
        case SessionMode::Play:
        case SessionMode::GameOver:
            keySeen = true;
            pressInPlay(pad, code, action, now);
            break;
    }
    if (hold != nullptr) *hold = pressReached;
}

void Session::release(bool pad, int32_t code) {
    int8_t* hold = holdOf(pad, code);
    const int8_t was = hold != nullptr ? *hold : notHeld;
    if (hold != nullptr) *hold = notHeld;
    InputAction action;
    if (was == heldNothing) return;
    if (was != notHeld) {
        action = allInputActions[static_cast<size_t>(was)];
    } else if (pad || code == scancodePause || !actionOf(pad, code, &action)) {
        // A key whose press this session never saw (held across a loss of the focus) is let go
        // as what it is bound to, so that no ship runs on.
        return;
    }
    if (heldByAnother(action)) return;
    actionUp(action);
}

bool Session::menuKeyOf(bool pad, int32_t code, const InputAction* action, MenuKey* key) const {
    if (!pad) {
        // Return and Escape keep their meaning whatever the bindings, and so do the arrows.
        switch (code) {
            case scancodeReturn:
                *key = MenuKey::Choose;
                return true;
            case scancodeEscape:
                *key = MenuKey::Back;
                return true;
            case scancodeUp:
                *key = MenuKey::Up;
                return true;
            case scancodeDown:
                *key = MenuKey::Down;
                return true;
            case scancodeLeft:
                *key = MenuKey::Left;
                return true;
            case scancodeRight:
                *key = MenuKey::Right;
                return true;
            default:
                break;
        }
    } else {
        switch (code) {
            case padA:
                *key = MenuKey::Choose;
                return true;
            case padB:
                *key = MenuKey::Back;
                return true;
            case padUp:
            case padStickUp:
                *key = MenuKey::Up;
                return true;
            case padDown:
            case padStickDown:
                *key = MenuKey::Down;
                return true;
            case padLeft:
            case padStickLeft:
                *key = MenuKey::Left;
                return true;
            case padRight:
            case padStickRight:
                *key = MenuKey::Right;
                return true;
            default:
                break;
        }
    }
    if (action == nullptr) return false;
    switch (*action) {
        case InputAction::Left:
            *key = MenuKey::Left;
            return true;
        case InputAction::Right:
            *key = MenuKey::Right;
            return true;
        case InputAction::Fire:
        case InputAction::Start:
            *key = MenuKey::Choose;
            return true;
        case InputAction::Pause:
            break;
    }
    return false;
}

int32_t Session::nameKeyOf(bool pad, int32_t code, const InputAction* action) const {
    if (!pad) return code;
    switch (code) {
        case padUp:
        case padStickUp:
            return scancodeUp;
        case padDown:
        case padStickDown:
            return scancodeDown;
        case padB:
            return scancodeEscape;
        default:
            break;
    }
    // The bound actions as the game's own keys, which the prompt reads; pause means nothing there.
    if (action == nullptr || *action == InputAction::Pause) return 0;
    return gameScancodeOf(*action);
}

void Session::pressInMenu(bool pad, int32_t code, const InputAction* action, SessionMode now) {
    const bool paused = menu.root() == MenuScreen::Pause;
    // The pause's own keys, and a pad's start, resume from any of the pause's menus.
    if (paused && ((!pad && code == scancodePause) || is(action, InputAction::Pause) ||
                   (pad && is(action, InputAction::Start)))) {
        togglePause();
        return;
    }
    const bool atRoot = now != SessionMode::Menu;
    if ((!pad && code == scancodeEscape && atRoot) ||
        (pad && code == padBack && menu.root() == MenuScreen::Title)) {
        askQuit();
        return;
    }
    if (!pad && menu.root() == MenuScreen::Title && difficulty.keyDown(code)) {
        difficultyShown = difficultyName();
        return;
    }
    MenuKey key;
    if (menuKeyOf(pad, code, action, &key)) carryOut(menu.press(key));
}

void Session::pressInPlay(bool pad, int32_t code, const InputAction* action, SessionMode now) {
    if (!pad && code == scancodeEscape) {
        askQuit();
        return;
    }
    // A pad's start pauses where pausing means something to the player, the ship alive in
    // play; everywhere else it is start, which brings the ship back and restarts.
    const bool pausePress =
        (!pad && code == scancodePause) || is(action, InputAction::Pause) ||
        (pad && is(action, InputAction::Start) && shipAliveInPlay(program.game));
    if (pausePress) {
        if (now == SessionMode::Play) togglePause();
        return;
    }
    if (action != nullptr) actionDown(*action);
}

void Session::pressName(int32_t key) {
    // The keys that name the entry never reach the game, nor its recording.
    const NameEntry::Outcome outcome = nameEntry.keyDown(key);
    if (outcome == NameEntry::Outcome::Confirmed) {
        scores.rename(nameEntry.name);
        playerName = nameEntry.name;
        nameEntered = nameEntry.name;
        keepAsked = true;
    }
    // Escape keeps the name offered: the game goes under that one.
    if (outcome != NameEntry::Outcome::Editing) handOutGame(nameEntry.name);
}

void Session::togglePause() {
    pause.toggle(shownRecording != nullptr ? ScreenPhase::Play : phaseOf(program.game));
    if (shownRecording == nullptr) followPause();
}

void Session::askQuit() {
    if (capabilities.quitProgram) quitAsked = true;
}

bool Session::namingEntry() const {
    return nameEntry.active && phaseOf(program.game) == ScreenPhase::GameOver;
}

const Canvas& Session::screen() const {
    return attract.showing() ? attract.program->screen : program.screen;
}

void Session::actionDown(InputAction action) {
    const int32_t key = gameScancodeOf(action);
    if (action == InputAction::Fire) fireHeld = true;
    // A game lost on the last tick is over before any tick has shown "Game Over": a Return now
    // restarts it at once, so its score is kept first, or no tick would see it end.
    if (key == scancodeReturn && phaseOf(program.game) == ScreenPhase::GameOver &&
        run.shown != ScreenPhase::GameOver) {
        keepScore(false);
    }
    pressReached = static_cast<int8_t>(indexOf(action));
    if (key == scancodeReturn) beginGameRecording();
    run.keyDown(key);
}

void Session::actionUp(InputAction action) {
    const int32_t key = gameScancodeOf(action);
    if (action == InputAction::Fire) fireHeld = false;
    const bool keptFromGame = pause.keyUp(key);
    if (shownRecording != nullptr || run.frames == 0 || keptFromGame || nameEntry.active) return;
    run.keyUp(key);
}

void Session::carryOut(const MenuChoice& choice) {
    switch (choice.command) {
        case MenuCommand::None:
            break;
        case MenuCommand::StartDaily:
            startDaily();
            break;
        case MenuCommand::StartGame:
            menu.close();
            pressReached = static_cast<int8_t>(indexOf(InputAction::Start));
            beginGameRecording();
            run.keyDown(scancodeReturn);
            break;
        case MenuCommand::Quit:
            askQuit();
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
            changeSetting(menuLineOf(choice.item).setting, choice.direction);
            break;
        case MenuCommand::AwaitBinding:
            break;
        case MenuCommand::ResetControls:
            options.keys = InputBindings::keyboardDefaults();
            options.pad = InputBindings::padDefaults();
            break;
    }
}

void Session::changeSetting(MenuSetting setting, int direction) {
    const auto stepVolume = [direction](int32_t& volume) {
        volume += direction * PlayerOptions::volumeStep;
        if (volume < 0) volume = 0;
        if (volume > PlayerOptions::volumeLimit) volume = PlayerOptions::volumeLimit;
    };
    switch (setting) {
        case MenuSetting::None:
            break;
        case MenuSetting::Difficulty: {
            // A game under way keeps the pace it started at, as its recording does.
            if (program.game.started) break;
            size_t at = 0;
            while (at < difficultyCount && allDifficulties[at] != difficulty.chosen) ++at;
            const size_t next = (at + difficultyCount + (direction < 0 ? -1 : 1)) % difficultyCount;
            chooseDifficulty(allDifficulties[next]);
            break;
        }
        case MenuSetting::Classic:
            // The next game is the one chosen; a game under way, or a recording shown, keeps its
            // own.
            if (program.game.started || shownRecording != nullptr) break;
            options.classic = !options.classic;
            program.game.wavesEnabled = !options.classic;
            scores.classic = options.classic;
            break;
        case MenuSetting::Volume:
            stepVolume(options.volume);
            break;
        case MenuSetting::MusicVolume:
            stepVolume(options.musicVolume);
            break;
        case MenuSetting::Mute:
            muted = !muted;
            break;
        case MenuSetting::FullScreen:
            options.fullScreen = !options.fullScreen;
            break;
        case MenuSetting::WholeNumberScaling:
            options.integerScale = !options.integerScale;
            break;
        case MenuSetting::SmoothScaling:
            options.smooth = !options.smooth;
            break;
        case MenuSetting::FireWhileHeld:
            options.fireWhileHeld = !options.fireWhileHeld;
            break;
        case MenuSetting::SendScores:
            options.sendScores = !options.sendScores;
            break;
    }
}

void Session::chooseDifficulty(Difficulty chosen) {
    difficulty.choose(chosen);
    difficultyShown = difficultyName();
}

void Session::bindAwaited(int32_t code, bool pad) {
    if (!pad && code == scancodeEscape) {
        menu.finishBinding();
        return;
    }
    const MenuLine& line = menuLineOf(menu.chosenItem());
    // A code of the other kind is ignored, and so are the stick's directions, no button, and a
    // key the program keeps for itself: the line goes on waiting.
    if (pad != line.pad || (pad && code >= padButtonLimit) ||
        (!pad && InputBindings::isReservedKey(code))) {
        return;
    }
    (pad ? options.pad : options.keys).bind(line.action, code);
    menu.finishBinding();
}

void Session::followPause() {
    if (pause.paused && !menu.isOpen()) menu.open(MenuScreen::Pause);
    if (!pause.paused && menu.isOpen() && menu.root() == MenuScreen::Pause) menu.close();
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
    // The keys let go elsewhere are never seen let go: each counts as fresh when pressed again.
    for (int8_t& hold : keyHolds) hold = notHeld;
    if (shownRecording != nullptr) return;
    pause.focusLost(phaseOf(program.game));
    followPause();
}

const SessionFrame& Session::step(int64_t now) {
    const uint64_t ticksBefore = run.frames;
    // The queue is drained by the front end after the step; only this step's events are new.
    const int32_t eventsBefore = program.events.count;
    const SessionMode before = mode();
    switch (before) {
        case SessionMode::Replay:
            if (!replayPlayer.finished()) {
                replayPlayer.step(run);
                if (replayPlayer.divergedAt == replayPlayer.nextFrame) {
                    std::fprintf(stderr, "Replay diverged at frame %zu\n", replayPlayer.nextFrame);
                }
            }
            break;
        case SessionMode::Title:
        case SessionMode::Demonstration:
        case SessionMode::Menu:
            if (phaseOf(program.game) == ScreenPhase::Title) {
                // The title's game stands still while the demonstration plays, as if paused.
                const int64_t elapsed = clock.started ? now - clock.previousStart : 0;
                const bool wasShowing = attract.showing();
                // Only the title menu's own screen counts as idle: not the options or the table.
                attract.step(elapsed, clock.frequency, !keySeen && menu.depth() <= 1);
                if (attract.showing() || wasShowing) {
                    clock.previousStart = now;
                } else {
                    pause.step(run, clock, now);
                }
                break;
            }
            // The options over a paused game: the pause holds the game.
            pause.step(run, clock, now);
            break;
        case SessionMode::Paused:
            if (shownRecording == nullptr) pause.step(run, clock, now);
            break;
        case SessionMode::Starting:
        case SessionMode::Play:
        case SessionMode::GameOver:
        case SessionMode::Naming:
            fireAgainWhileHeld();
            // The game's timers run on the frame time: from the previous tick's start to this
            // one's.
            pause.step(run, clock, now);
            break;
    }
    if (shownRecording == nullptr && phaseOf(program.game) == ScreenPhase::Title) {
        if (dailyDay != 0) leaveDaily();
        // Past midnight UTC the title's daily line is the new day's.
        const int64_t day = today();
        if (day != dayShown) {
            dayShown = day;
            dailyRank = WorldEntry();
        }
        if (!menu.isOpen()) menu.open(MenuScreen::Title);
    }
    keySeen = false;
    if (run.recording != nullptr) {
        recording.pace = program.game.alienPace;
        recording.wavesEnabled = program.game.wavesEnabled;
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
    // Leaving the options or the controls keeps what they changed.
    const MenuScreen open = menu.screen();
    const bool optionsOpen = open == MenuScreen::Options || open == MenuScreen::Controls;
    if (optionsWereOpen && !optionsOpen) keepAsked = true;
    optionsWereOpen = optionsOpen;
    fillFrame();
    return frame_;
}

void Session::fillFrame() {
    frame_.screen = &screen();
    frame_.events = &program.events;
    frame_.music = music.cue;
    frame_.mode = mode();
    frame_.muted = muted;
    frame_.paused = pause.paused;
    frame_.quit = quitAsked;
    frame_.finished = shownRecording != nullptr && replayPlayer.finished();
    frame_.divergedAt = static_cast<int64_t>(replayPlayer.divergedAt);
    frame_.replayFrames = static_cast<int64_t>(replayPlayer.nextFrame);
    frame_.shownPhase = run.shown;
    frame_.shipX = program.game.player != nullptr ? program.game.player->x : -1.0f;
    frame_.choices = lastingChoices();
    frame_.keep = keepAsked;
    keepAsked = false;
    frame_.finishedGame = finishedGameDue ? &finishedGame : nullptr;
    frame_.finishedGameName = finishedGameDue ? finishedGameName : std::string();
    finishedGameDue = false;
    // The world scores screen asks for its boards on the step it opens.
    frame_.boardsWanted.clear();
    if (menu.screen() == MenuScreen::WorldScores) {
        if (!boardsAsked) askForBoards();
        boardsAsked = true;
    } else {
        boardsAsked = false;
    }
}

LastingChoices Session::lastingChoices() const {
    LastingChoices choices;
    choices.difficulty = shownRecording != nullptr ? "" : difficultyName();
    choices.muted = muted;
    choices.options = options;
    choices.playerName = nameEntered;
    return choices;
}

void Session::keepScore(bool askName) {
    nameEntry.active = false;
    const std::string offered = NameEntry::fitted(playerName);
    scores.gameEnded(program.game.player->score, difficultyName(), run.secondsPlayed(), offered);
    // A recorded game shown again is not the player's to name.
    if (askName && shownRecording == nullptr && scores.markedPlace >= 0) {
        nameEntry.begin(offered);
    } else {
        handOutGame(offered);
    }
}

void Session::beginGameRecording() {
    gameRank = WorldEntry();
    rankAwaited = false;
    const bool sending = capabilities.sendScores && options.sendScores;
    if ((!sending && dailyDay == 0) || shownRecording != nullptr || recordingRun ||
        run.frames == 0 || phaseOf(program.game) == ScreenPhase::Play) {
        return;
    }
    const unsigned seed = dailyDay != 0 ? dailySeed(dailyDay) : ProgramGame::defaultSeed;
    Game& game = program.game;
    game.shutdown();
    game.started = false;
    seedRandom(seed);
    gameRecording = Replay();
    gameRecording.programVersion = recording.programVersion;
    gameRecording.seed = seed;
    gameRecording.pace = game.alienPace;
    gameRecording.wavesEnabled = game.wavesEnabled;
    // The recording's first frame, as a replay plays it: the game set up, then drawn once on its
    // title (unseen: the next step draws over it) before the Return that starts it.
    game.init();
    gameRecording.addFrame(0.0f);
    game.tick(0.0f);
    run.gameRecording = sending ? &gameRecording : nullptr;
}

void Session::startDaily() {
    // The run's own recording cannot hold a game seeded afresh, nor can a recording shown.
    if (recordingRun || shownRecording != nullptr) return;
    menu.close();
    dailyDay = today();
    dayShown = dailyDay;
    scores.day = dailyDay;
    program.game.alienPace = difficultyPace(Difficulty::Normal);
    program.game.wavesEnabled = true;
    pressReached = static_cast<int8_t>(indexOf(InputAction::Start));
    beginGameRecording();
    run.keyDown(scancodeReturn);
}

int64_t Session::dailyBest() const {
    for (const ScoreEntry& entry : scores.table.entries) {
        if (entry.daily() && entry.day == dailyDay) return entry.score;
    }
    return 0;
}

void Session::leaveDaily() {
    dailyDay = 0;
    scores.day = 0;
    program.game.alienPace = difficultyPace(difficulty.chosen);
    program.game.wavesEnabled = !options.classic;
}

void Session::askForBoards() {
    dayShown = today();
    worldBoards[0] = WorldBoard();
    worldBoards[0].name = difficultyName();
    worldBoards[1] = WorldBoard();
    worldBoards[1].name = std::string("daily-") + dayText(dayShown);
    frame_.boardsWanted = {worldBoards[0].name, worldBoards[1].name};
}

void Session::handOutGame(const std::string& name) {
    if (run.gameRecording == nullptr) return;
    run.gameRecording = nullptr;
    // Only a day's first finished daily game goes to the server: the later ones are practice.
    if (scores.lastEntry.daily() && !scores.lastEntry.counted) {
        gameRecording = Replay();
        return;
    }
    rankAwaited = true;
    finishedGame = std::move(gameRecording);
    gameRecording = Replay();
    finishedGameName = name;
    finishedGameDue = true;
}

const Replay& Session::finishedRecording() {
    recording.pace = program.game.alienPace;
    recording.wavesEnabled = program.game.wavesEnabled;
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
    // The heads-up display is the arcade game's; the classic game draws its own.
    const int64_t best = scores.table.best(false);
    const SessionMode now = mode();
    if (now == SessionMode::Demonstration) {
        const Game& demoGame = attract.program->game;
        if (attract.run->shown == ScreenPhase::Play && demoGame.wavesEnabled) {
            hud.draw(pixels, width, height, pitch, demoGame, best);
        }
        attract.draw(pixels, width, height, pitch);
        return;
    }
    if (shownRecording == nullptr && run.frames > 0 && run.shown == ScreenPhase::Title) {
        char keys[128];
        menuOverlay.describeKeys(keys, sizeof keys);
        titleOverlay.draw(pixels, width, height, pitch, scores.table, keys);
    }
    difficulty.draw(pixels, width, height, pitch);
    if (run.shown == ScreenPhase::Play && program.game.wavesEnabled) {
        // A daily game counts until a daily game of its day has finished; then it is practice.
        hud.gameLabel = dailyDay == 0                     ? nullptr
                        : scores.table.playedOn(dailyDay) ? "practice"
                                                          : "daily";
        hud.draw(pixels, width, height, pitch, program.game, dailyDay == 0 ? best : dailyBest());
    }
    scoreOverlay.worldRank = gameRank.rank;
    scoreOverlay.draw(pixels, width, height, pitch, run.shown, scores, program.game.wave,
                      nameEntry);
    // The options and controls opened over the pause hide the pause screen.
    if (now == SessionMode::Paused) pauseOverlay.draw(pixels, width, height, pitch);
    menuOverlay.draw(pixels, width, height, pitch);
}

void Session::showBoard(const WorldBoard& board) {
    for (WorldBoard& shown : worldBoards) {
        if (shown.name != board.name || shown.state != WorldBoard::State::Loading) continue;
        shown = board;
        if (shown.best.size() > WorldBoard::bestShown) shown.best.resize(WorldBoard::bestShown);
    }
    if (board.name == worldBoards[1].name && board.state == WorldBoard::State::Shown) {
        dailyRank = board.mine;
    }
}

void Session::showWorldRank(const std::string& board, const WorldEntry& entry) {
    if (board == std::string("daily-") + dayText(dayShown)) dailyRank = entry;
    // The answer for the game whose "Game Over" shows, not for one sent before it.
    const SessionMode now = mode();
    if (rankAwaited && (now == SessionMode::GameOver || now == SessionMode::Naming) &&
        entry.score == scores.lastScore) {
        gameRank = entry;
        rankAwaited = false;
    }
}
