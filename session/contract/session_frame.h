// SessionFrame: all a front end takes from one step of the session: the frame to show (with the
// session drawn over it, Session::draw), the game's events for the sound (drained by the front
// end's player), the music, whether the sound is muted and paused, whether the player asked to
// quit or a shown recording has ended, the choices to apply now and to keep, and a game just
// finished for the score server.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/game_event_queue.h"
#include "render/canvas.h"
#include "session/contract/lasting_choices.h"
#include "session/contract/music_cue.h"
#include "session/run/screen_phase.h"
#include "session/session_mode.h"

class Replay;

struct SessionFrame {
    const Canvas* screen = nullptr;    // the game's, or the demonstration's while it plays
    GameEventQueue* events = nullptr;  // this step's; the sound player drains them
    MusicCue music{};
    SessionMode mode = SessionMode::Starting;
    bool muted = false;
    bool paused = false;       // the sound holds where it is
    bool quit = false;         // the player asked to end the program
    bool finished = false;     // a shown recording has played its last frame
    int64_t divergedAt = 0;    // the shown recording's first frame that did not match, 0: none
    int64_t replayFrames = 0;  // the shown recording's frames played
    // What the last tick drew and where the ship stands, for a front end's own figures.
    ScreenPhase shownPhase = ScreenPhase::Title;
    float shipX = -1.0f;
    // The options to apply (volumes, window) and the choices to keep; keep is set on the step
    // after which they should be written (the options left, a name entered); M, the difficulty
    // keys and F11 are kept at the end, with everything else.
    LastingChoices choices;
    bool keep = false;
    // A game played to its end while sending scores was on, on the step after it was named (at
    // once where the score table asks no name): its own recording, the game alone from the game's
    // first state, and the name it goes under. Null on every other step; not owned, and good
    // until the next step.
    const Replay* finishedGame = nullptr;
    std::string finishedGameName;
    // The server's boards the world scores screen asks for, on the step it opens (empty on every
    // other): the front end fetches each in the background and hands it back with
    // Session::showBoard; until then the screen says it is loading.
    std::vector<std::string> boardsWanted;
};
