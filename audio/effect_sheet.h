// EffectSheet: the recipe of one effect, up to a few voices mixed together. The sheets of every
// effect form one table (effect_sheet.cpp), read like a sound designer's sheet.
#pragma once

#include "audio/sound_effect.h"
#include "audio/voice.h"

struct EffectSheet {
    static constexpr int maxVoices = 4;

    const char* name;
    int voiceCount;
    Voice voices[maxVoices];

    // The end of the voice that ends last.
    float lengthMs() const;
};

// The sheet of an effect; the table lives for the whole run.
const EffectSheet& effectSheet(SoundEffect effect);
