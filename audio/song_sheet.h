// SongSheet: one song as data, like a tracker's module: a tempo, up to four tracks each playing
// its phrases of notes, and the step a looping song goes on from after its last step. The sheets
// of every song form one table (song_sheet.cpp) beside the effects' table.
#pragma once

#include <cstdint>

#include "audio/song.h"
#include "audio/song_track.h"

struct SongSheet {
    static constexpr int maxTracks = 4;
    static constexpr int32_t noLoop = -1;
    static constexpr int32_t stepsPerBeat = 4;

    const char* name;
    int32_t stepsPerMinute;  // at the written tempo: four times the beats a minute
    int32_t loopFromStep;    // where the song goes on after its last step; noLoop: it ends
    int32_t trackCount;
    SongTrack tracks[maxTracks];
    // The whole song's gain, set by its measured loudness (README, "Levels"): the title theme
    // plays alone, the play tune under the effects.
    float gain = 1.0f;

    bool loops() const { return loopFromStep != noLoop; }
    // The song's length, the first track's; every track of a sheet is as long.
    int32_t steps() const { return trackCount > 0 ? tracks[0].steps() : 0; }
};

// The sheet of a song; the table lives for the whole run.
const SongSheet& songSheet(Song song);
