// AlienKind: the kind of an alien, which fixes its row in the formation and its picture.
#pragma once

#include <cstdint>

enum AlienKind : int32_t { Commander = 0, Red = 1, Purple = 2, Green = 3 };
constexpr int32_t alienKindCount = 4;
