#include "audio/effect_sheet.h"

#include <algorithm>

namespace {

constexpr Waveform Sq = Waveform::Square;
constexpr Waveform Tri = Waveform::Triangle;
constexpr Waveform Saw = Waveform::Sawtooth;
constexpr Waveform Nse = Waveform::Noise;

// Notes of the jingles, in hertz.
constexpr float Fs3 = 185.00f;
constexpr float G3 = 196.00f;
constexpr float C4 = 261.63f;
constexpr float Eb4 = 311.13f;
constexpr float G4 = 392.00f;
constexpr float C5 = 523.25f;
constexpr float E5 = 659.26f;
constexpr float G5 = 783.99f;
constexpr float C6 = 1046.50f;
constexpr float Gs5 = 830.61f;
constexpr float B5 = 987.77f;
constexpr float E6 = 1318.51f;

// clang-format off
// In the order of SoundEffect. Times (delay, attack, decay, hold, release) in milliseconds; the
// pitch slides from the first frequency to the second over the voice's length; sustain and level
// are shares of the peak and of full scale. The levels of voices that sound together add up to
// less than full scale.
const EffectSheet sheets[soundEffectCount] = {
   // wave delay from Hz to Hz duty    vib Hz cents att dec  sus    hold rel  level
    {"player shot", 2, {
     {Sq,  0,    1800,   220,  0.25f,  0,     0,    1,  40,  0.4f,  20,  60,  0.45f},
     {Nse, 0,    6000,   2000, 0.5f,   0,     0,    1,  15,  0.0f,  0,   10,  0.20f}}},
    {"alien hit", 2, {
     {Nse, 0,    4000,   300,  0.5f,   0,     0,    1,  60,  0.35f, 40,  120, 0.55f},
     {Sq,  0,    600,    70,   0.5f,   0,     0,    1,  40,  0.5f,  30,  100, 0.30f}}},
    {"alien dive", 2, {
     {Tri, 0,    1500,   400,  0.5f,   9,     40,   20, 80,  0.7f,  300, 150, 0.45f},
     {Sq,  0,    750,    200,  0.125f, 9,     40,   20, 80,  0.6f,  300, 150, 0.12f}}},
    {"alien shot", 1, {
     {Saw, 0,    700,    350,  0.5f,   0,     0,    2,  30,  0.4f,  20,  40,  0.30f}}},
    {"ship hit", 2, {
     {Nse, 0,    2500,   60,   0.5f,   0,     0,    2,  150, 0.5f,  250, 500, 0.60f},
     {Saw, 0,    180,    35,   0.5f,   0,     0,    2,  100, 0.6f,  200, 400, 0.30f}}},
    {"game start", 4, {
     {Sq,  0,    C5,     C5,   0.5f,   0,     0,    3,  40,  0.6f,  30,  60,  0.30f},
     {Sq,  90,   E5,     E5,   0.5f,   0,     0,    3,  40,  0.6f,  30,  60,  0.30f},
     {Sq,  180,  G5,     G5,   0.5f,   0,     0,    3,  40,  0.6f,  30,  60,  0.30f},
     {Sq,  270,  C6,     C6,   0.5f,   6,     20,   3,  40,  0.6f,  120, 250, 0.30f}}},
    {"game over", 4, {
     {Tri, 0,    G4,     G4,   0.5f,   0,     0,    5,  60,  0.6f,  100, 60,  0.50f},
     {Tri, 220,  Eb4,    Eb4,  0.5f,   0,     0,    5,  60,  0.6f,  100, 60,  0.50f},
     {Tri, 440,  C4,     C4,   0.5f,   0,     0,    5,  60,  0.6f,  100, 60,  0.50f},
     {Tri, 660,  G3,     Fs3,  0.5f,   5,     30,   5,  100, 0.7f,  500, 400, 0.55f}}},
    {"extra life", 4, {
     {Sq,  0,    E5,     E5,   0.25f,  0,     0,    2,  30,  0.5f,  20,  40,  0.25f},
     {Sq,  60,   Gs5,    Gs5,  0.25f,  0,     0,    2,  30,  0.5f,  20,  40,  0.25f},
     {Sq,  120,  B5,     B5,   0.25f,  0,     0,    2,  30,  0.5f,  20,  40,  0.25f},
     {Tri, 180,  E6,     E6,   0.5f,   7,     25,   2,  60,  0.6f,  150, 200, 0.45f}}},
};
// clang-format on

}  // namespace

float EffectSheet::lengthMs() const {
    float longest = 0.0f;
    for (int v = 0; v < voiceCount; ++v) longest = std::max(longest, voices[v].lengthMs());
    return longest;
}

const EffectSheet& effectSheet(SoundEffect effect) {
    return sheets[static_cast<int>(effect)];
}
