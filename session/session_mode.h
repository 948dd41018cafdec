// SessionMode: what the session is doing, the one value its stepping, drawing and routing of
// input switch on.
#pragma once

enum class SessionMode {
    Starting,       // no tick yet: the game is not set up to take keys
    Title,          // the title screen with its menu
    Demonstration,  // the recorded game the title shows when nobody plays
    Menu,           // options, controls or high scores, over the title or the pause
    Play,           // a game under way (a lost ship waiting for start included)
    Paused,         // a game (or a recording shown) paused, the pause menu open over play
    GameOver,       // "Game Over", until start restarts
    Naming,         // "Game Over" asking for the name of a new entry of the table
    Replay,         // a recorded game shown in place of play
};

// The mode's name, for the tests' messages.
inline const char* sessionModeName(SessionMode mode) {
    switch (mode) {
        case SessionMode::Starting:
            return "starting";
        case SessionMode::Title:
            return "title";
        case SessionMode::Demonstration:
            return "demonstration";
        case SessionMode::Menu:
            return "menu";
        case SessionMode::Play:
            return "play";
        case SessionMode::Paused:
            return "paused";
        case SessionMode::GameOver:
            return "game over";
        case SessionMode::Naming:
            return "naming";
        case SessionMode::Replay:
            return "replay";
    }
    return "";
}
