#include "audio/song_sheet.h"

namespace {

constexpr Waveform Sq = Waveform::Square;
constexpr Waveform Tri = Waveform::Triangle;
constexpr Waveform Nse = Waveform::Noise;

// Pitches by name, s for sharp: C4 is the middle C.
// clang-format off
enum : int8_t {
    C1 = 24, Cs1, D1, Ds1, E1, F1, Fs1, G1, Gs1, A1, As1, B1,
    C2, Cs2, D2, Ds2, E2, F2, Fs2, G2, Gs2, A2, As2, B2,
    C3, Cs3, D3, Ds3, E3, F3, Fs3, G3, Gs3, A3, As3, B3,
    C4, Cs4, D4, Ds4, E4, F4, Fs4, G4, Gs4, A4, As4, B4,
    C5, Cs5, D5, Ds5, E5, F5, Fs5, G5, Gs5, A5, As5, B5,
    C6, Cs6, D6, Ds6, E6, F6, Fs6, G6, Gs6, A6, As6, B6,
    C7, Cs7, D7, Ds7, E7, F7, Fs7, G7, Gs7, A7, As7, B7,
};
// clang-format on
constexpr int8_t Rest = Note::rest;
// A noise track's pitch sets how often its level changes: a thud low down, a hiss high up.
constexpr int8_t Kick = C3;
constexpr int8_t Snare = G6;
constexpr int8_t Hat = 120;

// clang-format off
// The instruments. Times in milliseconds; sustain and level are shares of the peak and of full
// scale. The music stays well under the effects: the levels of a song's tracks add up to less
// than full scale less the loudest effect's peak, so that nothing clips with an effect over it.
//                                wave duty    vib Hz cents att dec  sus    rel level
constexpr Instrument softLead   {Sq,  0.25f,  5.5f, 12,   4,  80,  0.6f,  40, 0.045f};
constexpr Instrument pluck      {Sq,  0.125f, 0,    0,    2,  90,  0.2f,  30, 0.022f};
constexpr Instrument roundBass  {Tri, 0.5f,   0,    0,    3,  60,  0.8f,  30, 0.050f};
constexpr Instrument brushes    {Nse, 0.5f,   0,    0,    1,  50,  0.0f,  10, 0.018f};
constexpr Instrument brightLead {Sq,  0.25f,  6,    10,   3,  60,  0.55f, 30, 0.045f};
constexpr Instrument chipArp    {Sq,  0.125f, 0,    0,    1,  70,  0.15f, 20, 0.020f};
constexpr Instrument punchyBass {Tri, 0.5f,   0,    0,    2,  40,  0.7f,  20, 0.055f};
constexpr Instrument tightKit   {Nse, 0.5f,   0,    0,    1,  40,  0.0f,  10, 0.020f};
constexpr Instrument mellowLead {Sq,  0.5f,   5,    15,   6,  120, 0.5f,  80, 0.040f};
constexpr Instrument hollowPad  {Tri, 0.5f,   4,    10,   20, 200, 0.7f,  120, 0.045f};

// Title theme: A minor at 120 beats a minute, calm. Two bars of lead-in, then a loop of sixteen
// bars: Am F C G | Am F G E | F G Em Am | F G Am E.
constexpr Note titleLeadIn[] = {{Rest, 32}};
constexpr Note titleA1[] = {{E5, 4}, {A5, 2}, {B5, 2}, {C6, 4}, {B5, 2}, {A5, 2}};
constexpr Note titleA2[] = {{A5, 6}, {G5, 2}, {F5, 4}, {E5, 4}};
constexpr Note titleA3[] = {{E5, 2}, {G5, 2}, {C6, 4}, {D6, 2}, {C6, 2}, {G5, 4}};
constexpr Note titleA4[] = {{B5, 6}, {A5, 2}, {G5, 8}};
constexpr Note titleA5[] = {{E5, 4}, {A5, 2}, {B5, 2}, {C6, 4}, {E6, 4}};
constexpr Note titleA6[] = {{D6, 2}, {C6, 2}, {A5, 4}, {F5, 4}, {A5, 4}};
constexpr Note titleA7[] = {{G5, 4}, {B5, 4}, {D6, 4}, {B5, 4}};
constexpr Note titleA8[] = {{B5, 6}, {Gs5, 2}, {E5, 8}};
constexpr Note titleB1[] = {{C6, 6}, {A5, 2}, {F5, 4}, {A5, 4}};
constexpr Note titleB2[] = {{B5, 6}, {G5, 2}, {D5, 4}, {G5, 4}};
constexpr Note titleB3[] = {{E5, 4}, {G5, 4}, {B5, 4}, {E6, 4}};
constexpr Note titleB4[] = {{C6, 8}, {B5, 4}, {A5, 4}};
constexpr Note titleB5[] = {{A5, 2}, {C6, 2}, {F6, 4}, {E6, 2}, {D6, 2}, {C6, 4}};
constexpr Note titleB6[] = {{D6, 6}, {C6, 2}, {B5, 4}, {G5, 4}};
constexpr Note titleB7[] = {{C6, 4}, {B5, 2}, {A5, 2}, {E5, 8}};
constexpr Note titleB8[] = {{Gs5, 4}, {B5, 4}, {D6, 4}, {B5, 4}};
// A bar of broken chord in eighths, and a bar of bass, for each chord.
constexpr Note brokenAm[] = {{A4, 2}, {C5, 2}, {E5, 2}, {C5, 2}, {A4, 2}, {C5, 2}, {E5, 2}, {C5, 2}};
constexpr Note brokenF[]  = {{A4, 2}, {C5, 2}, {F5, 2}, {C5, 2}, {A4, 2}, {C5, 2}, {F5, 2}, {C5, 2}};
constexpr Note brokenC[]  = {{G4, 2}, {C5, 2}, {E5, 2}, {C5, 2}, {G4, 2}, {C5, 2}, {E5, 2}, {C5, 2}};
constexpr Note brokenG[]  = {{G4, 2}, {B4, 2}, {D5, 2}, {B4, 2}, {G4, 2}, {B4, 2}, {D5, 2}, {B4, 2}};
constexpr Note brokenE[]  = {{Gs4, 2}, {B4, 2}, {E5, 2}, {B4, 2}, {Gs4, 2}, {B4, 2}, {E5, 2}, {B4, 2}};
constexpr Note brokenEm[] = {{G4, 2}, {B4, 2}, {E5, 2}, {B4, 2}, {G4, 2}, {B4, 2}, {E5, 2}, {B4, 2}};
constexpr Note walkA[] = {{A2, 6}, {A2, 2}, {E3, 4}, {A3, 4}};
constexpr Note walkF[] = {{F2, 6}, {F2, 2}, {C3, 4}, {F3, 4}};
constexpr Note walkC[] = {{C3, 6}, {C3, 2}, {G2, 4}, {C3, 4}};
constexpr Note walkG[] = {{G2, 6}, {G2, 2}, {D3, 4}, {G3, 4}};
constexpr Note walkE[] = {{E2, 6}, {E2, 2}, {B2, 4}, {E3, 4}};
constexpr Note titleTick[] = {{Hat, 4}, {Hat, 4}, {Hat, 4}, {Hat, 4}};
constexpr Note titleBeat[] = {{Kick, 4}, {Hat, 2}, {Hat, 2}, {Snare, 4}, {Hat, 2}, {Hat, 2}};
constexpr Note titleFill[] = {{Kick, 4}, {Snare, 4}, {Snare, 2}, {Snare, 2}, {Snare, 2}, {Snare, 2}};

constexpr Phrase titleLead[] = {
    phraseOf(titleLeadIn),
    phraseOf(titleA1), phraseOf(titleA2), phraseOf(titleA3), phraseOf(titleA4),
    phraseOf(titleA5), phraseOf(titleA6), phraseOf(titleA7), phraseOf(titleA8),
    phraseOf(titleB1), phraseOf(titleB2), phraseOf(titleB3), phraseOf(titleB4),
    phraseOf(titleB5), phraseOf(titleB6), phraseOf(titleB7), phraseOf(titleB8)};
constexpr Phrase titleChords[] = {
    phraseOf(brokenAm), phraseOf(brokenE),
    phraseOf(brokenAm), phraseOf(brokenF), phraseOf(brokenC), phraseOf(brokenG),
    phraseOf(brokenAm), phraseOf(brokenF), phraseOf(brokenG), phraseOf(brokenE),
    phraseOf(brokenF), phraseOf(brokenG), phraseOf(brokenEm), phraseOf(brokenAm),
    phraseOf(brokenF), phraseOf(brokenG), phraseOf(brokenAm), phraseOf(brokenE)};
constexpr Phrase titleBass[] = {
    phraseOf(walkA), phraseOf(walkE),
    phraseOf(walkA), phraseOf(walkF), phraseOf(walkC), phraseOf(walkG),
    phraseOf(walkA), phraseOf(walkF), phraseOf(walkG), phraseOf(walkE),
    phraseOf(walkF), phraseOf(walkG), phraseOf(walkE), phraseOf(walkA),
    phraseOf(walkF), phraseOf(walkG), phraseOf(walkA), phraseOf(walkE)};
constexpr Phrase titleDrums[] = {
    phraseOf(titleTick), phraseOf(titleTick),
    phraseOf(titleBeat), phraseOf(titleBeat), phraseOf(titleBeat), phraseOf(titleBeat),
    phraseOf(titleBeat), phraseOf(titleBeat), phraseOf(titleBeat), phraseOf(titleBeat),
    phraseOf(titleBeat), phraseOf(titleBeat), phraseOf(titleBeat), phraseOf(titleBeat),
    phraseOf(titleBeat), phraseOf(titleBeat), phraseOf(titleBeat), phraseOf(titleFill)};

// Play tune: E minor at 140 beats a minute, driving, a loop of sixteen bars:
// Em C D B | Em C Am B | Am Em C D | Am Em B B.
constexpr Note playA1[] = {{E5, 3}, {G5, 3}, {B5, 2}, {E6, 4}, {D6, 2}, {B5, 2}};
constexpr Note playA2[] = {{C6, 6}, {B5, 2}, {G5, 4}, {E5, 4}};
constexpr Note playA3[] = {{Fs5, 3}, {A5, 3}, {D6, 2}, {Fs6, 4}, {E6, 2}, {D6, 2}};
constexpr Note playA4[] = {{Ds6, 8}, {B5, 4}, {Fs5, 4}};
constexpr Note playA5[] = {{E5, 3}, {G5, 3}, {B5, 2}, {E6, 4}, {G6, 2}, {Fs6, 2}};
constexpr Note playA6[] = {{E6, 6}, {D6, 2}, {C6, 4}, {G5, 4}};
constexpr Note playA7[] = {{A5, 2}, {C6, 2}, {E6, 4}, {D6, 2}, {C6, 2}, {B5, 2}, {A5, 2}};
constexpr Note playA8[] = {{B5, 8}, {Fs5, 4}, {Ds5, 4}};
constexpr Note playB1[] = {{A5, 4}, {B5, 2}, {C6, 2}, {E6, 4}, {C6, 4}};
constexpr Note playB2[] = {{B5, 4}, {G5, 2}, {E5, 2}, {G5, 4}, {B5, 4}};
constexpr Note playB3[] = {{C6, 2}, {D6, 2}, {E6, 4}, {G6, 4}, {E6, 4}};
constexpr Note playB4[] = {{Fs6, 6}, {E6, 2}, {D6, 4}, {A5, 4}};
constexpr Note playB5[] = {{A5, 4}, {C6, 2}, {E6, 2}, {A6, 4}, {G6, 2}, {E6, 2}};
constexpr Note playB6[] = {{G6, 4}, {Fs6, 2}, {E6, 2}, {B5, 8}};
constexpr Note playB7[] = {{Ds6, 4}, {Fs6, 4}, {B6, 4}, {A6, 2}, {Fs6, 2}};
constexpr Note playB8[] = {{B5, 4}, {A5, 2}, {Fs5, 2}, {Ds5, 8}};
// A bar of rising sixteenths, and a bar of bass bouncing by octaves, for each chord.
constexpr Note runEm[] = {{E4, 1}, {G4, 1}, {B4, 1}, {G4, 1}, {E4, 1}, {G4, 1}, {B4, 1}, {G4, 1},
                          {E4, 1}, {G4, 1}, {B4, 1}, {G4, 1}, {E4, 1}, {G4, 1}, {B4, 1}, {G4, 1}};
constexpr Note runC[]  = {{E4, 1}, {G4, 1}, {C5, 1}, {G4, 1}, {E4, 1}, {G4, 1}, {C5, 1}, {G4, 1},
                          {E4, 1}, {G4, 1}, {C5, 1}, {G4, 1}, {E4, 1}, {G4, 1}, {C5, 1}, {G4, 1}};
constexpr Note runD[]  = {{Fs4, 1}, {A4, 1}, {D5, 1}, {A4, 1}, {Fs4, 1}, {A4, 1}, {D5, 1}, {A4, 1},
                          {Fs4, 1}, {A4, 1}, {D5, 1}, {A4, 1}, {Fs4, 1}, {A4, 1}, {D5, 1}, {A4, 1}};
constexpr Note runB[]  = {{Fs4, 1}, {B4, 1}, {Ds5, 1}, {B4, 1}, {Fs4, 1}, {B4, 1}, {Ds5, 1}, {B4, 1},
                          {Fs4, 1}, {B4, 1}, {Ds5, 1}, {B4, 1}, {Fs4, 1}, {B4, 1}, {Ds5, 1}, {B4, 1}};
constexpr Note runAm[] = {{E4, 1}, {A4, 1}, {C5, 1}, {A4, 1}, {E4, 1}, {A4, 1}, {C5, 1}, {A4, 1},
                          {E4, 1}, {A4, 1}, {C5, 1}, {A4, 1}, {E4, 1}, {A4, 1}, {C5, 1}, {A4, 1}};
constexpr Note bounceE[] = {{E2, 2}, {E3, 2}, {E2, 2}, {E3, 2}, {E2, 2}, {E3, 2}, {E2, 2}, {E3, 2}};
constexpr Note bounceC[] = {{C2, 2}, {C3, 2}, {C2, 2}, {C3, 2}, {C2, 2}, {C3, 2}, {C2, 2}, {C3, 2}};
constexpr Note bounceD[] = {{D2, 2}, {D3, 2}, {D2, 2}, {D3, 2}, {D2, 2}, {D3, 2}, {D2, 2}, {D3, 2}};
constexpr Note bounceB[] = {{B1, 2}, {B2, 2}, {B1, 2}, {B2, 2}, {B1, 2}, {B2, 2}, {B1, 2}, {B2, 2}};
constexpr Note bounceA[] = {{A2, 2}, {A3, 2}, {A2, 2}, {A3, 2}, {A2, 2}, {A3, 2}, {A2, 2}, {A3, 2}};
constexpr Note playBeat[] = {{Kick, 2}, {Hat, 2}, {Snare, 2}, {Hat, 2},
                             {Kick, 2}, {Kick, 2}, {Snare, 2}, {Hat, 2}};
constexpr Note playFill[] = {{Kick, 2}, {Hat, 2}, {Snare, 2}, {Hat, 2}, {Snare, 1},
                             {Snare, 1}, {Snare, 2}, {Snare, 1}, {Snare, 1}, {Snare, 2}};

constexpr Phrase playLead[] = {
    phraseOf(playA1), phraseOf(playA2), phraseOf(playA3), phraseOf(playA4),
    phraseOf(playA5), phraseOf(playA6), phraseOf(playA7), phraseOf(playA8),
    phraseOf(playB1), phraseOf(playB2), phraseOf(playB3), phraseOf(playB4),
    phraseOf(playB5), phraseOf(playB6), phraseOf(playB7), phraseOf(playB8)};
constexpr Phrase playChords[] = {
    phraseOf(runEm), phraseOf(runC), phraseOf(runD), phraseOf(runB),
    phraseOf(runEm), phraseOf(runC), phraseOf(runAm), phraseOf(runB),
    phraseOf(runAm), phraseOf(runEm), phraseOf(runC), phraseOf(runD),
    phraseOf(runAm), phraseOf(runEm), phraseOf(runB), phraseOf(runB)};
constexpr Phrase playBass[] = {
    phraseOf(bounceE), phraseOf(bounceC), phraseOf(bounceD), phraseOf(bounceB),
    phraseOf(bounceE), phraseOf(bounceC), phraseOf(bounceA), phraseOf(bounceB),
    phraseOf(bounceA), phraseOf(bounceE), phraseOf(bounceC), phraseOf(bounceD),
    phraseOf(bounceA), phraseOf(bounceE), phraseOf(bounceB), phraseOf(bounceB)};
constexpr Phrase playDrums[] = {
    phraseOf(playBeat), phraseOf(playBeat), phraseOf(playBeat), phraseOf(playBeat),
    phraseOf(playBeat), phraseOf(playBeat), phraseOf(playBeat), phraseOf(playBeat),
    phraseOf(playBeat), phraseOf(playBeat), phraseOf(playBeat), phraseOf(playBeat),
    phraseOf(playBeat), phraseOf(playBeat), phraseOf(playBeat), phraseOf(playFill)};

// "Game Over": a falling A minor line over its dominant, then home. Am E Am.
constexpr Note overLead[] = {{E5, 2}, {C5, 2}, {A4, 2}, {B4, 2}, {Gs4, 2}, {E4, 2}, {A4, 12}};
constexpr Note overPad[] = {{C4, 6}, {B3, 6}, {E4, 12}};
constexpr Note overBass[] = {{A2, 6}, {E2, 6}, {A2, 12}};
constexpr Phrase overLeadPhrases[] = {phraseOf(overLead)};
constexpr Phrase overPadPhrases[] = {phraseOf(overPad)};
constexpr Phrase overBassPhrases[] = {phraseOf(overBass)};

// A wave cleared: a rising G major call and its answer, in G, the play tune's relative major.
constexpr Note fanfareLead[] = {{D5, 1}, {G5, 1}, {B5, 1}, {D6, 1}, {G6, 4}, {D6, 2}, {G6, 6}};
constexpr Note fanfareHarmony[] = {{B4, 1}, {D5, 1}, {G5, 1}, {B5, 1}, {B5, 4}, {A5, 2}, {B5, 6}};
constexpr Note fanfareBass[] = {{G2, 4}, {G2, 4}, {D2, 2}, {G2, 6}};
constexpr Note fanfareDrums[] = {{Snare, 1}, {Snare, 1}, {Snare, 1}, {Snare, 1},
                                 {Kick, 4},  {Snare, 2}, {Kick, 6}};
constexpr Phrase fanfareLeadPhrases[] = {phraseOf(fanfareLead)};
constexpr Phrase fanfareHarmonyPhrases[] = {phraseOf(fanfareHarmony)};
constexpr Phrase fanfareBassPhrases[] = {phraseOf(fanfareBass)};
constexpr Phrase fanfareDrumPhrases[] = {phraseOf(fanfareDrums)};

// An extra ship: a quick E major sparkle.
constexpr Note flourishLead[] = {{E6, 1}, {Gs6, 1}, {B6, 1}, {E7, 1}, {B6, 1}, {E7, 3}};
constexpr Note flourishHarmony[] = {{B5, 1}, {E6, 1}, {Gs6, 1}, {B6, 1}, {Gs6, 1}, {B6, 3}};
constexpr Note flourishBass[] = {{E3, 2}, {B2, 2}, {E3, 4}};
constexpr Phrase flourishLeadPhrases[] = {phraseOf(flourishLead)};
constexpr Phrase flourishHarmonyPhrases[] = {phraseOf(flourishHarmony)};
constexpr Phrase flourishBassPhrases[] = {phraseOf(flourishBass)};

// Each song's gain, from its measured loudness (README, "Levels"): the title theme alone at
// -18 LUFS; the play tune some 8 LU under the effects of play; the jingles between.
constexpr float titleGain = 2.66f;
constexpr float playGain = 1.06f;
constexpr float gameOverGain = 2.09f;
constexpr float fanfareGain = 2.02f;
constexpr float flourishGain = 1.07f;

template <int32_t count>
constexpr SongTrack track(const Instrument& instrument, const Phrase (&phrases)[count]) {
    return SongTrack{instrument, phrases, count};
}

// In the order of Song: the name, steps a minute (four a beat), the step the loop goes on from
// (or noLoop), and the tracks.
const SongSheet sheets[songCount] = {
    {"title theme", 480, 32, 4, {track(softLead, titleLead), track(pluck, titleChords),
                                  track(roundBass, titleBass), track(brushes, titleDrums)},
     titleGain},
    {"play tune", 560, 0, 4, {track(brightLead, playLead), track(chipArp, playChords),
                               track(punchyBass, playBass), track(tightKit, playDrums)},
     playGain},
    {"game over", 480, SongSheet::noLoop, 3, {track(mellowLead, overLeadPhrases),
                                               track(hollowPad, overPadPhrases),
                                               track(roundBass, overBassPhrases)},
     gameOverGain},
    {"wave cleared", 600, SongSheet::noLoop, 4, {track(brightLead, fanfareLeadPhrases),
                                                  track(pluck, fanfareHarmonyPhrases),
                                                  track(punchyBass, fanfareBassPhrases),
                                                  track(tightKit, fanfareDrumPhrases)},
     fanfareGain},
    {"extra life", 720, SongSheet::noLoop, 3, {track(brightLead, flourishLeadPhrases),
                                                track(chipArp, flourishHarmonyPhrases),
                                                track(punchyBass, flourishBassPhrases)},
     flourishGain},
};
// clang-format on

}  // namespace

const SongSheet& songSheet(Song song) {
    return sheets[static_cast<int>(song)];
}
