// DesktopFrameLoop: the desktop's every frame once the window is open and the session has its
// data: presents the session's frame, reads the input, steps the session and does what its frame
// says (the options to the window and the sound, the choices kept, a finished game to the score
// server, the world boards to fetch, the sound), at no more than 60 frames a second.
#pragma once

#include "app/config/player_settings.h"
#include "app/display/display.h"
#include "app/frame_pacer.h"
#include "app/input/desktop_keys.h"
#include "app/input/gamepad_router.h"
#include "app/online/score_sending.h"
#include "app/online/world_scores.h"
#include "app/option_follower.h"
#include "app/sound/sound_player.h"
#include "session/session.h"

class DesktopFrameLoop {
public:
    // Starts the sound (silent without a device: the game plays exactly as it would with one)
    // and, when the settings ask for it, the sending of scores. A shown recording takes no
    // input from pads.
    DesktopFrameLoop(Session& session, Display& display, PlayerSettings& settings,
                     bool showingRecording);

    DesktopFrameLoop(const DesktopFrameLoop&) = delete;
    DesktopFrameLoop& operator=(const DesktopFrameLoop&) = delete;

    // Runs until the window is closed, the player quits or a shown recording ends.
    void run();

private:
    // Gives the session what came from the score server since the last frame: the boards
    // fetched, and the world ranks of the games sent.
    void handBackServerAnswers();

    Session& session;
    Display& display;
    PlayerSettings& settings;
    bool showingRecording;
    SoundPlayer sound;
    GamepadRouter gamepads;
    ScoreSending sending;
    WorldScores worldScores;
    OptionFollower follower;
    DesktopKeys keys;
    FramePacer pacer;
};
