// SoundEffect: the effects the synthesiser can make, one sheet each.
#pragma once

#include <cstdint>

enum class SoundEffect : uint8_t {
    PlayerShot,
    AlienHit,
    AlienDive,
    AlienShot,
    ShipHit,
    GameStart,
    GameOver,
    ExtraLife,
};

constexpr int soundEffectCount = 8;
