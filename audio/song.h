// Song: the music the synthesiser can play, one sheet each.
#pragma once

#include <cstdint>

enum class Song : uint8_t {
    TitleTheme,   // loops on the title screen
    PlayTune,     // loops during play, quicker wave by wave
    GameOver,     // once, after the "Game Over" sound
    WaveCleared,  // once, a fanfare before the next wave
    ExtraLife,    // once, a flourish for a ship won
};

constexpr int songCount = 5;
