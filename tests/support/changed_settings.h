// Settings with every field changed from its default, for tests that carry settings somewhere and
// back (the file, the command line): a value lost or mixed up on the way shows against them.
#pragma once

#include <cstdint>

#include "app/config/settings.h"

// Its fire key is Z and its pad's fire button B, by SDL's numbers.
constexpr int32_t changedFireKey = 29;
constexpr int32_t changedFireButton = 1;
Settings changedSettings();

// Expects each field of actual to equal expected's, naming each one that differs. Listed field by
// field rather than through the settings' table, so that a field the table misses shows too.
void expectSameSettings(const Settings& actual, const Settings& expected);
