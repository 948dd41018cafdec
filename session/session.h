// Session: everything the program does around the game, driven frame by frame by a front end
// that owns the window, the sound device and the clock: the run of ticks with their frame times
// (recorded when asked), the title screen with its demonstration game when nobody plays, pause,
// muting, the score table and the name asked for when a game enters it, a recorded game shown in
// place of play, the menus with the options and bindings they change, the pad's meaning on each
// screen, and the overlays drawn over the game's finished frame.
//
// The contract with a front end, the same for every one:
// - It makes the session with a SessionSetup: the first difficulty, the options from its
//   settings, the name offered, and what it can do (FrontEndCapabilities), which decides the
//   menus' lines. It then opens the score table and loads the demonstration.
// - Each frame it presents frame().screen with the session drawn over it (draw), hands every
//   input event that came in to input() (keys by SDL's scancodes, a pad's buttons by their own
//   meaning, the loss of the focus), and calls step() with its counter.
// - From the SessionFrame step() returns it plays the game's events and the music (muted and
//   paused as said), applies the options (volumes, full screen, scaling), keeps the choices when
//   keep is set, sends a finished game's recording on (when it can send scores), and ends when
//   quit or finished is set.
// Everything else is the session's own.
#pragma once

#include <cstdint>
#include <string>

#include "records/replay.h"
#include "render/canvas.h"
#include "session/contract/input_event.h"
#include "session/contract/pad_button.h"
#include "session/contract/player_options.h"
#include "session/contract/session_frame.h"
#include "session/contract/session_setup.h"
#include "session/contract/world_board.h"
#include "session/difficulty.h"
#include "session/input/input_action.h"
#include "session/menus/difficulty_choice.h"
#include "session/menus/menu_model.h"
#include "session/menus/menu_overlay.h"
#include "session/menus/name_entry.h"
#include "session/overlays/frame_overlay.h"
#include "session/overlays/hud_overlay.h"
#include "session/overlays/pause_overlay.h"
#include "session/overlays/score_overlay.h"
#include "session/overlays/title_overlay.h"
#include "session/run/attract_mode.h"
#include "session/run/frame_clock.h"
#include "session/run/game_run.h"
#include "session/run/music_director.h"
#include "session/run/pause_control.h"
#include "session/run/program_game.h"
#include "session/run/recording_file.h"
#include "session/run/replay_player.h"
#include "session/run/score_keeper.h"
#include "session/session_mode.h"

class Session : public FrameOverlay {
public:
    explicit Session(const SessionSetup& setup);

    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // False when the screen could not be allocated: nothing may then be stepped.
    bool ready() const { return program.ready(); }
    // Loads the score table from folder (empty: the XDG data folder); a shown recording's games
    // are not kept.
    void openScores(const std::string& folder);
    // Where the score table is kept; empty without a data folder.
    std::string scoresPath() const;
    // Reads the demonstration game from the data folder (nothing while a recording is shown).
    void loadDemonstration();
    // The game draws its frames into the front end's pixels, which hold its last frame (see
    // ProgramGame::drawInto); the demonstration keeps its own.
    void drawScreenInto(uint32_t* pixels, int32_t pitch) { program.drawInto(pixels, pitch); }
    // Makes the file the recording goes to as it is played (see RecordingFile). False with one
    // line in *error when the path cannot be written.
    bool recordTo(const std::string& path, std::string* error);
    // Writes the whole recording to its file at the end and says so in one line (on standard
    // output, or why not on standard error). False when it could not be written.
    bool finishRecordingFile();

    // One input event, routed by the mode: see the README's keys and pad tables. Keys routed
    // before a step reach the game before its tick, so a key shows on the very next frame. A
    // key's repeat, or a press of a key already held, never acts on a menu or a prompt.
    void input(const InputEvent& event);
    // One frame, with the counter read at its start: ticks the game with the frame time (or the
    // shown recording's next frame) unless paused, keeps each finished game's score, and says
    // what the front end is to do.
    const SessionFrame& step(int64_t now);
    // The last step's output (before the first step: the first frame, black).
    const SessionFrame& frame() const { return frame_; }
    SessionMode mode() const;

    // A board the front end fetched for the world scores screen (see SessionFrame's boardsWanted);
    // one the screen no longer waits for is ignored.
    void showBoard(const WorldBoard& board);
    // The score server's answer for a game handed out (SessionFrame's finishedGame): the entry it
    // made, with its board, rank and score. Its "Game Over" screen shows the world rank while it
    // still shows that game; an answer for an older game changes nothing.
    void showWorldRank(const std::string& board, const WorldEntry& entry);

    // Draws the overlays of the mode over the finished frame: the title, its menu and its
    // difficulty line, the heads-up display and the wave's banner during play, the scores, the
    // pause screen and the menus.
    void draw(uint32_t* pixels, int32_t width, int32_t height, int32_t pitch) override;

private:
    friend class SessionProbe;  // the tests' window on the bookkeeping

    // Held keys and pad inputs: what each stands for since its press (an action's index,
    // heldNothing, or notHeld), so that a release goes where its press went and a repeat is known.
    static constexpr int32_t keyLimit = 512;
    static constexpr int8_t notHeld = -1;
    static constexpr int8_t heldNothing = static_cast<int8_t>(inputActionCount);

    const Replay* shownRecording;  // not owned; the recording shown in place of play, or null
    FrontEndCapabilities capabilities;
    ProgramGame program;   // seeded and paced by the recording shown, if any
    Replay recording;      // what was played, when recording
    Replay gameRecording;  // the game under way's own, while sending scores (run.gameRecording)
    Replay finishedGame;   // the last one handed out in the frame
    std::string finishedGameName;
    bool finishedGameDue;  // the next frame hands finishedGame out
    RecordingFile recordingFile;
    GameRun run;
    FrameClock clock;
    PauseControl pause;
    DifficultyChoice difficulty;  // its line is drawn over the title screen
    ScoreKeeper scores;
    ScoreOverlay scoreOverlay;
    TitleOverlay titleOverlay;
    PauseOverlay pauseOverlay;
    HudOverlay hud;             // over play in a game with waves
    NameEntry nameEntry;        // active on "Game Over" while a new entry of the table is named
    std::string playerName;     // the name offered first
    std::string nameEntered;    // the name the player last confirmed, to keep
    AttractMode attract;        // the demonstration game
    ReplayPlayer replayPlayer;  // plays `shownRecording`
    MusicDirector music;
    bool muted;
    bool keySeen;  // a key was pressed since the last step
    PlayerOptions options;
    int64_t (*today)();  // the day the daily game is of
    // The daily game under way or just ended: its day, 0 while the usual game is played.
    int64_t dailyDay;
    int64_t dayShown;  // the day the title's daily line and the world scores screen are of
    // The world scores screen's boards: the chosen difficulty's and the daily game's of dayShown.
    WorldBoard worldBoards[2];
    bool boardsAsked;      // the world scores screen showing has asked for its boards
    WorldEntry dailyRank;  // the player's world rank in the daily game of dayShown, if known
    WorldEntry gameRank;   // the world rank of the game whose "Game Over" shows; rank 0: none
    bool rankAwaited;      // the game whose "Game Over" shows was handed out to be sent
    MenuModel menu;        // the title menu on the title screen, the pause menu while paused
    MenuOverlay menuOverlay;
    bool quitAsked;
    bool keepAsked;               // a lasting choice changed: the next frame says to keep them
    bool recordingRun;            // the run's recording (record): games are not recorded alone
    bool optionsWereOpen;         // the options or controls showed at the last step
    bool fireHeld;                // the fire action is down, for firing while it is held
    const char* difficultyShown;  // the menu's difficulty line reads it
    int8_t keyHolds[keyLimit];
    int8_t padHolds[padInputLimit];
    int8_t pressReached;  // what the press being routed reached the game as
    SessionFrame frame_;

    void press(bool pad, int32_t code, bool repeat);
    void release(bool pad, int32_t code);
    int8_t* holdOf(bool pad, int32_t code);
    // The action a key or pad input stands for now (the stick's directions always theirs).
    bool actionOf(bool pad, int32_t code, InputAction* action) const;
    bool heldByAnother(InputAction action) const;
    // The menu key a press stands for: Return and Escape always theirs, then the arrows (the
    // D-pad, the stick), then the bound actions.
    bool menuKeyOf(bool pad, int32_t code, const InputAction* action, MenuKey* key) const;
    // The name entry's key a press stands for (a pad's buttons as the keys they mirror).
    int32_t nameKeyOf(bool pad, int32_t code, const InputAction* action) const;
    void pressInMenu(bool pad, int32_t code, const InputAction* action, SessionMode mode);
    void pressInPlay(bool pad, int32_t code, const InputAction* action, SessionMode mode);
    void pressName(int32_t key);
    void togglePause();
    void askQuit();

    // Adds the game just ended to the score table, under the name offered; when it enters the
    // table and askName is set, asks for the name, and otherwise hands the game out.
    void keepScore(bool askName);
    // Before Return reaches a game that is not in play (it starts one): with sending scores on,
    // the game is set back to its first state (seeded, its stars made afresh) and recorded from
    // there, so that its recording holds that game alone, as a score server takes it.
    void beginGameRecording();
    // The game just ended goes out in the next frame under name, if it was recorded.
    void handOutGame(const std::string& name);
    bool namingEntry() const;
    // An action pressed or released outside the menus.
    void actionDown(InputAction action);
    void actionUp(InputAction action);
    void carryOut(const MenuChoice& choice);
    void changeSetting(MenuSetting setting, int direction);
    // The menu's awaited binding gets code (a key's, or a pad button's when pad is set); Escape
    // cancels, and a code of the other kind is ignored.
    void bindAwaited(int32_t code, bool pad);
    // The pause menu opens with the pause and closes with it.
    void followPause();
    // With firing while held: the ship's bullet gone and fire still held, fire again.
    void fireAgainWhileHeld();
    void focusLost();
    void chooseDifficulty(Difficulty chosen);
    // "Daily challenge": today's daily game starts, on the usual pace with waves, from the first
    // state of the day's seed.
    void startDaily();
    // Back on the title after a daily game: the next game is the one chosen there.
    void leaveDaily();
    // The best score of the day's daily games kept, 0 for none.
    int64_t dailyBest() const;
    // The boards the world scores screen asks for when it opens.
    void askForBoards();
    const Canvas& screen() const;
    const char* difficultyName() const;
    LastingChoices lastingChoices() const;
    // The recording with the pace and the waves the games were played with (the title screen
    // and the options may change them).
    const Replay& finishedRecording();
    void fillFrame();
};
