/*
 * Plays a song sheet as a stream. start places every track on its first note. Each render mixes
 * all tracks into the buffer in runs cut at each track's note ends, then applies the gain and
 * advances samplesPlayed. nextNote and beginNote set each note's timing, envelope and pitch, which
 * addNote then plays. start must come before render; until then, and after stop, render writes
 * silence.
 */
#include "audio/sequencer.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr double twoPi = 6.283185307179586;
constexpr int64_t never = std::numeric_limits<int64_t>::max();
constexpr int32_t secondsPerMinute = 60;
constexpr int32_t percent = 100;
// Each track's noise starts its own sequence from this seed, stepped by the track's place, as
// the effects' voices do.
constexpr uint32_t noiseSeed = 0x6C8E9CF5u;
constexpr uint32_t noiseSeedStep = 0x9E3779B9u;
// Equal temperament around the A at 440 Hz, pitch 69.
constexpr double concertA = 440.0;
constexpr int concertAPitch = 69;
constexpr double semitonesPerOctave = 12.0;

// Rounds up: 1 ms at 44100 Hz is 44.1 samples, which becomes 45.
int32_t samplesOf(float ms, int32_t sampleRate) {
    return static_cast<int32_t>(std::ceil(static_cast<double>(ms) * sampleRate / 1000.0));
}

// The attack and decay's level at sample k of a note, before its release.
float risenTo(int64_t k, int32_t attack, int32_t decay, float attackStep, float decayStep,
              float sustain) {
    // Reaches exactly 1 at k = attack, where the decay begins, and then the sustain at k = attack
    // + decay.
    if (k < attack) return static_cast<float>(k) * attackStep;
    k -= attack;
    if (k < decay) return 1.0f - static_cast<float>(k) * decayStep;
    return sustain;
}

}  // namespace

// The product is divided only once, so each step's start is rounded on its own: at 48000 Hz, 480
// steps a minute and tempo 100, step 1 starts at 6000; at tempo 125, it starts at 4800.
int64_t stepStartSample(int64_t step, int32_t sampleRate, int32_t stepsPerMinute,
                        int32_t tempoPercent) {
    return step * sampleRate * secondsPerMinute * percent /
           (static_cast<int64_t>(stepsPerMinute) * tempoPercent);
}

Sequencer::Sequencer()
    : tables(&waveTables()),
      sheet(nullptr),
      rate(1),
      tempo(writtenTempo),
      samplesPlayed(0),
      tracks{} {}

void Sequencer::start(const SongSheet& song, int32_t sampleRate, int32_t tempoPercent) {
    sheet = &song;
    // Clamping keeps rate and tempo positive, so stepStartSample and hz / rate never divide by
    // zero.
    rate = std::max(1, sampleRate);
    tempo = std::max(1, tempoPercent);
    samplesPlayed = 0;
    for (int t = 0; t < SongSheet::maxTracks; ++t) {
        TrackState& state = tracks[t];
        state = TrackState{};
        // The seed depends only on the track's place, so every start replays the same noise.
        state.noise = NoiseGenerator(noiseSeed + noiseSeedStep * static_cast<uint32_t>(t));
        state.noteEnd = never;
        // A track of no steps would never reach its next note.
        if (t >= song.trackCount || song.tracks[t].steps() <= 0) continue;
        const SongTrack& track = song.tracks[t];
        state.track = &track;
        const Instrument& instrument = track.instrument;
        state.attack = samplesOf(instrument.attackMs, rate);
        state.decay = samplesOf(instrument.decayMs, rate);
        state.release = samplesOf(instrument.releaseMs, rate);
        state.attackStep = state.attack > 0 ? 1.0f / static_cast<float>(state.attack) : 0.0f;
        state.decayStep =
            state.decay > 0 ? (1.0f - instrument.sustain) / static_cast<float>(state.decay) : 0.0f;
        // The vibrato is a unit vector turned by one sample's angle each sample, so addNote needs
        // no sine call; a depth of 12 cents gives a ratio less one of about 0.007.
        const double vibratoAngle = twoPi * instrument.vibratoHz / rate;
        state.turnCos = std::cos(vibratoAngle);
        state.turnSin = std::sin(vibratoAngle);
        state.vibratoDepth = std::exp2(instrument.vibratoCents / 1200.0) - 1.0;

        // The loop goes back to the note that starts at the loop point (the table's test sees
        // that every track has one there).
        int32_t step = 0;
        bool found = false;
        // Finds the note that starts exactly on loopFromStep: the title theme's lead, a 32-step
        // rest and then its bars, loops to phrase 1, note 0; if no note starts there, the loop
        // place stays 0.
        for (int32_t p = 0; p < track.phraseCount && !found; ++p) {
            for (int32_t n = 0; n < track.phrases[p].count && !found; ++n) {
                found = step == song.loopFromStep;
                if (found) {
                    state.loopPhrase = p;
                    state.loopNote = n;
                }
                step += track.phrases[p].notes[n].steps;
            }
        }
        // The first note: phrases with no notes are passed over.
        state.phrase = 0;
        state.note = 0;
        while (state.phrase < track.phraseCount && track.phrases[state.phrase].count == 0) {
            ++state.phrase;
        }
        state.noteStep = 0;
        beginNote(state);
    }
}

void Sequencer::stop() {
    sheet = nullptr;
    samplesPlayed = 0;
}

bool Sequencer::playing() const {
    return sheet != nullptr && (sheet->loops() || samplesPlayed < endSample());
}

int64_t Sequencer::endSample() const {
    return sheet != nullptr ? sampleOfStep(sheet->steps()) : 0;
}

int64_t Sequencer::sampleOfStep(int64_t step) const {
    return stepStartSample(step, rate, sheet->stepsPerMinute, tempo);
}

void Sequencer::beginNote(TrackState& state) const {
    const Note& note = state.track->phrases[state.phrase].notes[state.note];
    // A note of zero steps ends where it starts and sounds nothing, so render passes it without
    // spending samples.
    state.noteStart = sampleOfStep(state.noteStep);
    state.noteEnd = sampleOfStep(state.noteStep + note.steps);
    state.sounding = note.pitch >= 0 && note.steps > 0;
    if (!state.sounding) return;

    const Instrument& instrument = state.track->instrument;
    const int64_t length = state.noteEnd - state.noteStart;
    // The release is cut to the note's length, and the gate marks where it starts; gateLevel lets
    // it fall from wherever the attack and decay got to.
    const int64_t release = std::min<int64_t>(state.release, length);
    state.gate = length - release;
    const float gateLevel = risenTo(state.gate, state.attack, state.decay, state.attackStep,
                                    state.decayStep, instrument.sustain);
    // The release reaches silence on the note's last sample.
    state.releaseStep = release > 1 ? gateLevel / static_cast<float>(release - 1) : 0.0f;

    // Pitch 69 is 440 Hz; increment is cycles per sample, about 0.0092 at 48000 Hz.
    const double hz = concertA * std::exp2((note.pitch - concertAPitch) / semitonesPerOctave);
    state.increment = hz / rate;
    state.phase = 0.0;
    state.vibratoSin = 0.0;
    state.vibratoCos = 1.0;
    state.noiseLevel = state.noise.next();
}

void Sequencer::nextNote(TrackState& state) const {
    const SongTrack& track = *state.track;
    // noteStep keeps counting through loops, so note timings stay on absolute steps.
    state.noteStep += track.phrases[state.phrase].notes[state.note].steps;
    ++state.note;
    while (state.phrase < track.phraseCount && state.note >= track.phrases[state.phrase].count) {
        ++state.phrase;
        state.note = 0;
    }
    if (state.phrase >= track.phraseCount) {
        if (!sheet->loops()) {
            // A non-looping song's track ends here; its null track ends render's loop for it.
            state.track = nullptr;
            state.sounding = false;
            state.noteEnd = never;
            return;
        }
        state.phrase = state.loopPhrase;
        state.note = state.loopNote;
    }
    beginNote(state);
}

template <Waveform shape>
void Sequencer::addNote(TrackState& state, float* out, int32_t count, int64_t from) const {
    const Instrument& instrument = state.track->instrument;
    const int64_t last = state.noteEnd - state.noteStart - 1;
    // One level for the run, chosen for the vibrato's highest pitch.
    const int32_t level =
        tables->levelFor(state.increment * (1.0 + std::fabs(state.vibratoDepth)), 0);
    for (int32_t i = 0; i < count; ++i) {
        const int64_t k = from + i;
        const float envelope = k < state.gate
                                   ? risenTo(k, state.attack, state.decay, state.attackStep,
                                             state.decayStep, instrument.sustain)
                                   : state.releaseStep * static_cast<float>(last - k);
        float wave = state.noiseLevel;
        if constexpr (shape != Waveform::Noise) {
            wave = tables->wave<shape>(level, state.phase, instrument.dutyCycle);
        }
        out[i] += wave * instrument.level * envelope;

        state.phase += state.increment * (1.0 + state.vibratoDepth * state.vibratoSin);
        if (state.phase >= 1.0) {
            state.phase -= std::floor(state.phase);
            // A noise note holds one level per cycle, so a higher pitch changes it more often.
            if constexpr (shape == Waveform::Noise) state.noiseLevel = state.noise.next();
        }
        // The new sine is held aside because the cosine's update needs the old one.
        const double turnedSin =
            state.vibratoSin * state.turnCos + state.vibratoCos * state.turnSin;
        state.vibratoCos = state.vibratoCos * state.turnCos - state.vibratoSin * state.turnSin;
        state.vibratoSin = turnedSin;
    }
}

void Sequencer::render(float* out, int32_t count) {
    // The buffer is cleared first because the tracks add into it.
    std::fill_n(out, std::max(0, count), 0.0f);
    if (sheet == nullptr || count <= 0) return;
    for (TrackState& state : tracks) {
        int32_t done = 0;
        while (state.track != nullptr && done < count) {
            const int64_t now = samplesPlayed + done;
            if (now >= state.noteEnd) {
                nextNote(state);
                continue;
            }
            const int32_t run =
                static_cast<int32_t>(std::min<int64_t>(count - done, state.noteEnd - now));
            if (state.sounding) {
                const int64_t from = now - state.noteStart;
                // The switch keeps the waveform test out of the per-sample loop.
                switch (state.track->instrument.waveform) {
                    case Waveform::Square:
                        addNote<Waveform::Square>(state, out + done, run, from);
                        break;
                    case Waveform::Triangle:
                        addNote<Waveform::Triangle>(state, out + done, run, from);
                        break;
                    case Waveform::Sawtooth:
                        addNote<Waveform::Sawtooth>(state, out + done, run, from);
                        break;
                    case Waveform::Noise:
                        addNote<Waveform::Noise>(state, out + done, run, from);
                        break;
                }
            }
            done += run;
        }
    }
    for (int32_t i = 0; i < count; ++i) out[i] *= sheet->gain;
    // samplesPlayed advances once, after every track, which is why each track counts its own place
    // as samplesPlayed + done.
    samplesPlayed += count;
}
