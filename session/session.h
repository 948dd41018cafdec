// Session: everything the program does around the game, driven frame by frame by a front end
// that owns the window, the sound device and the clock: the run of ticks with their frame times
// (recorded when asked), the title screen's difficulty choice, pause, muting, the score table, a
// recorded game shown in place of play, the title screen with its demonstration game when nobody
// plays, the name asked for when a game enters the score table, the menus (title, pause, options,
// controls, scores) with the options and the bindings of keys and buttons they change, and the
// overlays drawn over the game's finished frame.
// Its input is key events (SDL's scancodes, turned into the game's own through the bindings), a
// pad's keys and buttons, and the loss of the window's focus; its output
// the frame (program.screen, with this session drawn over it as an overlay), the game's events
// for the sound (program.events, drained by the player of sounds) and the music (music.cue).
//
// A front end's frame: present the last frame with the session over it, route the events that
// came in, step, play the sounds, wait for the next frame. Keys routed before a step reach the
// game before its tick, so a key shows on the very next frame.
#pragma once

#include <cstdint>
#include <string>

#include "records/replay.h"
#include "render/canvas.h"
#include "session/attract_mode.h"
#include "session/difficulty.h"
#include "session/difficulty_menu.h"
#include "session/frame_clock.h"
#include "session/frame_overlay.h"
#include "session/game_run.h"
#include "session/hud_overlay.h"
#include "session/input_action.h"
#include "session/menu_model.h"
#include "session/menu_overlay.h"
#include "session/music_director.h"
#include "session/name_entry.h"
#include "session/pause_control.h"
#include "session/pause_overlay.h"
#include "session/player_options.h"
#include "session/program_game.h"
#include "session/recording_file.h"
#include "session/replay_player.h"
#include "session/score_keeper.h"
#include "session/score_overlay.h"
#include "session/title_overlay.h"

class Session : public FrameOverlay {
public:
    const Replay* shown;          // not owned; the recorded game shown in place of play, or null
    ProgramGame program;          // seeded and paced by the recording shown, if any
    Replay recording;             // what was played, when recording
    RecordingFile recordingFile;  // where it goes, once recordTo has made it
    GameRun run;
    FrameClock clock;
    PauseControl pause;
    DifficultyMenu difficulty;  // its line is drawn over the title screen
    ScoreKeeper scores;         // opened by the front end (ScoreKeeper::open)
    ScoreOverlay scoreOverlay;
    TitleOverlay titleOverlay;  // its version is the front end's to set
    PauseOverlay pauseOverlay;
    HudOverlay hud;           // over play in a game with waves
    NameEntry nameEntry;      // active on "Game Over" while a new entry of the table is named
    std::string playerName;   // the name offered first; the front end sets it
    std::string nameEntered;  // the name the player last confirmed, for the front end to keep
    AttractMode attract;      // the demonstration game; the front end loads it
    ReplayPlayer player;      // plays `shown`
    MusicDirector music;      // music.cue: what the front end's music should play
    bool muted;               // M toggles it; the front end's sound follows it
    bool muteKeyHeld;         // so that a held M, repeating, toggles once
    bool keySeen;             // a key was pressed since the last step
    // Set by the front end from the settings; the menus change them; the front end applies them.
    PlayerOptions options;
    MenuModel menu;  // the title menu on the title screen, the pause menu while paused
    MenuOverlay menuOverlay;
    bool quitAsked;    // "Quit" was chosen on the title menu
    bool awaitingPad;  // the binding the menu waits for is a pad button's
    bool fireHeld;     // the fire action is down, for firing while it is held
    // A press of fire the menu took: its release, coming after the menu closed, goes nowhere
    // either, so that choosing "Start" with fire does not fire the first shot. (The releases of
    // the directions go through, as the pause lets them, so that no ship runs on.)
    bool pressTakenByMenu[inputActionCount];
    const char* difficultyShown;  // the menu's difficulty line reads it

    // The player plays at the given difficulty (the title screen's first choice), with waves and
    // extra ships, recording into `recording` when record is set; or, with a replay to show, the
    // recorded game is played at its own pace and flags and the player's keys do not reach it.
    // counterFrequency: ticks a second of the counter step() is given.
    Session(Difficulty firstDifficulty, bool record, const Replay* shown, bool startMuted,
            int64_t counterFrequency);

    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Key presses and releases, as the front end reads them (SDL scancodes). M mutes and
    // unmutes; on the title screen 1 to 4 choose the difficulty; a key bound to an action
    // (options.keys) does it: the pause action and the Pause key pause (during play, or a shown
    // replay on any screen) and open the pause menu, the others reach the game as its own keys
    // (the arrows, Space, Return), through the run that records them. While a menu is open its
    // keys move in it (the arrows, or the bound left and right; Return, start or fire choose;
    // Escape goes back); while paused the game gets only the releases the pause lets through;
    // while a replay is shown, nothing. Keys bound to nothing never reach the game.
    void keyDown(int32_t scancode);
    void keyUp(int32_t scancode);
    // A pad's presses and releases as the gamepad router turns them into the game's own keys
    // (the arrows, Space, Return, P; Up, Down and Escape for the menus): the pad's bindings are
    // already applied, so the keyboard's are not.
    void padKeyDown(int32_t gameKey);
    void padKeyUp(int32_t gameKey);
    // A pad's button pressed, by SDL's number: true when it became the binding the controls menu
    // waited for (its keys are then to be dropped).
    bool padButtonDown(int32_t button);
    // Escape goes back in a menu (or cancels a binding) rather than quitting.
    bool escapeGoesBack() const;
    // The window lost the keyboard: play pauses.
    void focusLost();

    // One frame, with the counter read at its start: ticks the game with the frame time (or the
    // shown replay's next recorded frame) unless paused, and keeps each finished game's score.
    void step(int64_t now);

    // Whether Escape, which quits elsewhere, means something here now: it keeps the name
    // offered while a name is asked for, and ends the demonstration game.
    bool takesEscape() const;
    // The frame to present: the game's, or the demonstration's while it plays.
    const Canvas& screen() const;
    // The game draws its frames into the front end's pixels, which hold its last frame (see
    // ProgramGame::drawInto); the demonstration keeps its own.
    void drawScreenInto(uint32_t* pixels, int32_t pitch) { program.drawInto(pixels, pitch); }

    // A shown replay has played its last frame.
    bool finished() const;
    // Makes the file the recording goes to as it is played (see RecordingFile). False with one
    // line in *error when the path cannot be written.
    bool recordTo(const std::string& path, std::string* error);
    // The recording with the pace the games were played at (the title screen may change it).
    const Replay& finishedRecording();
    // Writes the whole recording to its file at the end and says so in one line (on standard
    // output, or why not on standard error). False when it could not be written.
    bool finishRecordingFile();
    // The name of the difficulty the title screen shows.
    const char* difficultyName() const;

    // Draws the overlays of the screen shown over the finished frame: the difficulty line on the
    // title, the heads-up display and the wave's banner during play, the scores, and the pause
    // screen while paused.
    void draw(uint32_t* pixels, int32_t width, int32_t height, int32_t pitch) override;

private:
    // Adds the game just ended to the score table, under the name offered; when it enters the
    // table and askName is set, asks for the name.
    void keepScore(bool askName);
    // A key pressed while the demonstration plays ends it; true when it goes no further.
    bool endsDemonstration(int32_t key, const InputAction* action);
    // A name is being entered on "Game Over".
    bool namingEntry() const;
    // Where a key goes while a name is asked for; true when it was taken.
    bool nameKeyDown(int32_t scancode);
    // An action pressed or released outside the menus.
    void actionDown(InputAction action);
    void actionUp(InputAction action);
    // A press while a menu is open, with the action it is bound to if any; true when the menu
    // took it (every press but the pause's, which resumes).
    bool routeToMenu(int32_t key, const InputAction* action);
    void carryOut(const MenuChoice& choice);
    void changeOption(MenuItem item, int direction);
    // The menu's awaited binding gets code (a key's, or a pad button's when pad is set); Escape
    // cancels, and a code of the other kind is ignored.
    void bindAwaited(int32_t code, bool pad);
    // The pause menu opens with the pause and closes with it.
    void followPause();
    // With firing while held: the ship's bullet gone and fire still held, fire again.
    void fireAgainWhileHeld();
};
