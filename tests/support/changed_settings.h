// Settings with every field changed from its default, for tests that carry settings somewhere and
// back (the file, the command line): a value lost or mixed up on the way shows against them.
#pragma once

#include "app/config/settings.h"

Settings changedSettings();

// Expects each field of actual to equal expected's, naming each one that differs. Listed field by
// field rather than through the settings' table, so that a field the table misses shows too.
void expectSameSettings(const Settings& actual, const Settings& expected);
