// updateSettingsText: the settings written into the player's own text, keeping its comments.
#pragma once

#include <string>

#include "app/config/settings.h"

// The player's settings text with the values of settings written into it: a value that differs
// from the text's is replaced where the text has it, one the text lacks is added at the end
// unless it is the default, and everything else (comments, the order of the keys, spacing) stays
// as the player wrote it. Returns false, leaving updated alone, when text does not read as
// settings.
bool updateSettingsText(const std::string& text, const Settings& settings, std::string* updated);
