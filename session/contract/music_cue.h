// MusicCue: what music the session wants heard, as the front end's player takes it: a song or
// silence, the song that follows when a song that does not loop ends, their tempos, and a count
// that changes whenever a song is to start from its beginning (the same song cued again starts
// again). Eight bytes, so that a player can hand it to the sound device's thread in one atomic
// store.
#pragma once

#include <cstdint>

#include "audio/song.h"

struct MusicCue {
    uint16_t serial;  // changes with each new start; it wraps, only a change counts
    bool playing;     // false: silence
    Song song;
    uint8_t tempo;  // percent of the song's written tempo
    bool followed;  // `next` plays once `song` has ended
    Song next;
    uint8_t nextTempo;
};
