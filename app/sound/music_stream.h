// MusicStream: the music as the sound device's thread plays it, streamed from the sequencer a
// buffer at a time rather than rendered ahead: the songs cost well under a thousandth of a core
// that way (bench/synthesizer_bench.cpp), where rendering them ahead would hold some 46 MB and
// take over a tenth of a second before the first frame. The frame loop hands it the session's
// cue, the volume, mute and pause through atomics and never waits for it; the device's thread
// alone touches the sequencer. It allocates nothing after construction.
#pragma once

#include <atomic>
#include <cstdint>

#include "audio/sequencer.h"
#include "session/contract/music_cue.h"
#include "session/contract/player_options.h"

class MusicStream {
public:
    static constexpr int32_t blockFrames = 512;

    // Set from the frame loop, read by the device's thread.
    std::atomic<MusicCue> wanted;
    std::atomic<int32_t> volume;  // 0 to PlayerOptions::volumeLimit
    std::atomic<bool> muted;      // goes on silently, to be heard again in time
    std::atomic<bool> paused;     // held where it is

    MusicStream();

    MusicStream(const MusicStream&) = delete;
    MusicStream& operator=(const MusicStream&) = delete;

    // The device's rate, set before its thread first calls fill.
    void setRate(int32_t sampleRate);
    // From the frame loop: what should play (see MusicCue); a cue whose serial has not changed
    // changes nothing.
    void cue(const MusicCue& music) { wanted.store(music, std::memory_order_release); }

    // On the device's thread: writes frames of 16-bit samples, the same on each of the
    // channels, interleaved. A new cue starts where the buffer starts; a jingle's follower starts
    // on the sample after the jingle's last.
    void fill(int16_t* out, int32_t frames, int32_t channels);
    // The same, as mono levels (1 full scale) for the mix to take.
    void fillLevels(float* out, int32_t frames);

private:
    Sequencer sequencer;
    int32_t rate;
    uint16_t serial;  // of the cue playing
    bool following;   // `next` plays once the song ends
    Song next;
    int32_t nextTempo;
    float levels[blockFrames];
};

static_assert(std::atomic<MusicCue>::is_always_lock_free,
              "the device's thread takes the cue without a lock");
