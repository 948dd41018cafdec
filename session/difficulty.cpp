#include "session/difficulty.h"

#include <cstring>

namespace {

// Chosen by measurement at 60 frames a second (tools/pace_table.cpp; the table is in the README).
constexpr float easyPace = 0.07f;
constexpr float normalPace = 0.15f;
constexpr float hardPace = 0.18f;
constexpr float arcadePace = 1.0f;

}  // namespace

const char* difficultyName(Difficulty difficulty) {
    switch (difficulty) {
        case Difficulty::Easy:
            return "easy";
        case Difficulty::Normal:
            return "normal";
        case Difficulty::Hard:
            return "hard";
        case Difficulty::Arcade:
            return "arcade";
    }
    return "normal";
}

float difficultyPace(Difficulty difficulty) {
    switch (difficulty) {
        case Difficulty::Easy:
            return easyPace;
        case Difficulty::Normal:
            return normalPace;
        case Difficulty::Hard:
            return hardPace;
        case Difficulty::Arcade:
            return arcadePace;
    }
    return normalPace;
}

bool difficultyFromName(const char* name, Difficulty* difficulty) {
    if (name == nullptr) return false;
    for (Difficulty candidate : allDifficulties) {
        if (std::strcmp(name, difficultyName(candidate)) == 0) {
            *difficulty = candidate;
            return true;
        }
    }
    return false;
}
