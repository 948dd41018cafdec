// Instrument: how a song's track sounds each of its notes. A waveform shaped by an attack-decay-
// sustain-release envelope that starts from silence at the note's start and ends in silence at
// its end, so that notes join without a click. Times in milliseconds, levels as shares of full
// scale.
#pragma once

#include "audio/waveform.h"

struct Instrument {
    Waveform waveform;
    float dutyCycle;     // share of the period a square wave spends high (0.5 is even)
    float vibratoHz;     // 0 for none
    float vibratoCents;  // depth either side of the note's pitch; 100 cents are a semitone
    float attackMs;      // from silence up to the peak level
    float decayMs;       // from the peak down to the sustain level
    float sustain;       // share of the peak level held until the release
    float releaseMs;     // down to silence at the note's end; a short note releases sooner
    float level;         // peak amplitude, a share of full scale
};
