// Sequencer: plays a song's sheet as a stream of mono samples, a buffer at a time, as a tracker
// does: each track steps through its phrases note by note, and a looping song goes on from its
// loop point for ever. It keeps a few numbers a track and allocates nothing, so that it can run
// on the sound device's thread. The same sheet, rate and tempo always give the same samples.
#pragma once

#include <cstdint>

#include "audio/noise_generator.h"
#include "audio/song_sheet.h"
#include "audio/wave_tables.h"

// The sample at which a step starts: step × the samples of one step, rounded down once, so
// that notes fall on exact samples however long the song has played and never drift.
// tempoPercent quickens (above 100) or slows the song's written tempo.
int64_t stepStartSample(int64_t step, int32_t sampleRate, int32_t stepsPerMinute,
                        int32_t tempoPercent);

class Sequencer {
public:
    static constexpr int32_t writtenTempo = 100;

    Sequencer();

    // Plays the song from its start at the given rate (positive) and tempo (a percentage of its
    // written tempo, positive).
    void start(const SongSheet& song, int32_t sampleRate, int32_t tempoPercent);
    // Plays nothing.
    void stop();
    // Writes the next count samples into out, 1 being full scale; silence before any song and
    // after the end of one that does not loop.
    void render(float* out, int32_t count);
    // A song plays: one that loops until stopped, another to its end.
    bool playing() const;
    // Samples since the song started.
    int64_t position() const { return samplesPlayed; }
    // The song playing, or null.
    const SongSheet* song() const { return sheet; }
    // The sample at which the song's first pass ends.
    int64_t endSample() const;

private:
    // Where a track is and what its note sounds like.
    struct TrackState {
        const SongTrack* track;  // null when the track plays no more
        int32_t phrase;          // the note playing: its phrase, and its place in the phrase
        int32_t note;
        int32_t loopPhrase;  // the note the loop goes back to
        int32_t loopNote;
        int64_t noteStep;  // the step the note starts at, counting on over loops
        int64_t noteStart;
        int64_t noteEnd;
        bool sounding;  // a note and not a rest
        // The envelope of the note in samples: up, down to the sustain, held until the gate,
        // then down to silence on the note's last sample.
        int32_t attack;
        int32_t decay;
        int32_t release;
        int64_t gate;
        float attackStep;
        float decayStep;
        float releaseStep;
        double phase;
        double increment;
        double vibratoSin;
        double vibratoCos;
        double turnCos;
        double turnSin;
        double vibratoDepth;
        NoiseGenerator noise{1u};
        float noiseLevel;
    };

    void beginNote(TrackState& state) const;
    void nextNote(TrackState& state) const;
    int64_t sampleOfStep(int64_t step) const;
    template <Waveform shape>
    void addNote(TrackState& state, float* out, int32_t count, int64_t from) const;

    const WaveTables* tables;  // made by the constructor, never on the device's thread
    const SongSheet* sheet;
    int32_t rate;
    int32_t tempo;
    int64_t samplesPlayed;
    TrackState tracks[SongSheet::maxTracks];
};
