/*
 * Streams the music on the device's thread, a block at a time. fill turns blocks of mono levels
 * into interleaved 16-bit frames. fillLevels first reads the cue in `wanted` and starts or stops
 * the sequencer only when that cue's serial differs from the one last seen. It then renders with
 * the mute and volume gain applied. While paused it writes silence and leaves the sequencer where
 * it is.
 */
#include "app/sound/music_stream.h"

#include <algorithm>

#include "audio/render_song.h"
#include "audio/song_sheet.h"

MusicStream::MusicStream()
    : wanted(MusicCue{}),
      volume(PlayerOptions::volumeLimit),
      muted(false),
      paused(false),
      rate(1),
      serial(0),
      following(false),
      next(Song::PlayTune),
      nextTempo(Sequencer::writtenTempo),
      levels{} {}

void MusicStream::setRate(int32_t sampleRate) {
    // Kept at least 1, so a zero or negative rate never reaches the sequencer.
    rate = std::max(1, sampleRate);
}

void MusicStream::fill(int16_t* out, int32_t frames, int32_t channels) {
    for (int32_t done = 0; done < frames;) {
        // Runs are at most blockFrames long because `levels` holds only that many: 1200 frames go
        // as 512, 512 and 176.
        const int32_t run = std::min(blockFrames, frames - done);
        fillLevels(levels, run);
        int16_t* frame = out + static_cast<size_t>(done) * channels;
        for (int32_t i = 0; i < run; ++i) {
            std::fill_n(frame, channels, sampleOfLevel(levels[i]));
            frame += channels;
        }
        done += run;
    }
}

void MusicStream::fillLevels(float* out, int32_t frames) {
    const MusicCue music = wanted.load(std::memory_order_acquire);
    if (music.serial != serial) {
        serial = music.serial;
        if (music.playing) {
            sequencer.start(songSheet(music.song), rate, music.tempo);
        } else {
            sequencer.stop();
        }
        following = music.playing && music.followed;
        next = music.next;
        nextTempo = music.nextTempo;
    }
    if (paused.load(std::memory_order_relaxed)) {
        std::fill_n(out, frames, 0.0f);
        return;
    }
    // The gain is the clamped volume over volumeLimit, so half the limit gives 0.5. Mute sets the
    // gain to 0 but the sequencer still renders, so the song keeps its place and is heard again
    // further on.
    const float gain = muted.load(std::memory_order_relaxed)
                           ? 0.0f
                           : static_cast<float>(std::clamp(volume.load(std::memory_order_relaxed),
                                                           0, PlayerOptions::volumeLimit)) /
                                 PlayerOptions::volumeLimit;
    for (int32_t done = 0; done < frames;) {
        if (following && !sequencer.playing()) {
            sequencer.start(songSheet(next), rate, nextTempo);
            following = false;
        }
        int32_t run = frames - done;
        // A song with a follower is rendered to its last sample and no further.
        if (following) {
            run = static_cast<int32_t>(
                std::min<int64_t>(run, sequencer.endSample() - sequencer.position()));
        }
        sequencer.render(out + done, run);
        for (int32_t i = 0; i < run; ++i) out[done + i] *= gain;
        done += run;
    }
}
