// SongTrack: one voice of a song, an instrument playing its phrases one after another.
#pragma once

#include <cstdint>

#include "audio/instrument.h"
#include "audio/phrase.h"

struct SongTrack {
    Instrument instrument;
    const Phrase* phrases;
    int32_t phraseCount;

    int32_t steps() const {
        int32_t total = 0;
        for (int32_t i = 0; i < phraseCount; ++i) total += phrases[i].steps();
        return total;
    }
};
