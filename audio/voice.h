// Voice: one line of an effect's sheet. A waveform whose pitch slides from one frequency to
// another over the voice's length, wobbled by a vibrato and shaped by an attack-decay-sustain-
// release envelope. Times in milliseconds, pitches in hertz, levels as shares of full scale.
#pragma once

#include "audio/waveform.h"

struct Voice {
    Waveform waveform;
    float delayMs;  // silence before the voice starts, from the start of the effect
    float startHz;
    float endHz;         // the slide is exponential: equal steps in musical pitch
    float dutyCycle;     // share of the period a square wave spends high (0.5 is even)
    float vibratoHz;     // 0 for none
    float vibratoCents;  // depth either side of the slide's pitch; 100 cents are a semitone
    float attackMs;      // from silence up to the peak level
    float decayMs;       // from the peak down to the sustain level
    float sustain;       // share of the peak level held after the decay
    float holdMs;        // how long the sustain level is held
    float releaseMs;     // from the sustain level down to silence
    float level;         // peak amplitude, a share of full scale

    float lengthMs() const { return delayMs + attackMs + decayMs + holdMs + releaseMs; }
};
