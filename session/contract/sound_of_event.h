// soundOfEvent: the effect a game event sounds, the same for every front end's player. A wave's
// comings and goings have the music's fanfare and no effect.
#pragma once

#include <cstddef>
#include <iterator>
#include <optional>

#include "audio/sound_effect.h"
#include "game/game_event.h"

inline std::optional<SoundEffect> soundOfEvent(GameEvent event) {
    // In the order of GameEvent.
    static constexpr std::optional<SoundEffect> effects[] = {
        SoundEffect::PlayerShot, SoundEffect::AlienHit, SoundEffect::AlienDive,
        SoundEffect::AlienShot,  SoundEffect::ShipHit,  SoundEffect::GameStart,
        SoundEffect::GameOver,   std::nullopt,          std::nullopt,
        SoundEffect::ExtraLife,
    };
    static_assert(std::size(effects) == static_cast<size_t>(GameEvent::ExtraLife) + 1,
                  "one entry per event");
    const auto index = static_cast<size_t>(event);
    return index < std::size(effects) ? effects[index] : std::nullopt;
}
