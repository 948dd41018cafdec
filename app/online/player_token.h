// The player's token: 128 random bits, as 32 hexadecimal digits, that tell the score server which
// games are one player's. Made once, when sending scores is first turned on, and kept in the data
// folder (not in the settings file, which players share); never shown.
#pragma once

#include <string>

constexpr size_t playerTokenDigits = 32;
// Its file in the data folder.
constexpr char playerTokenFile[] = "player_token";

// Whether text is a token: exactly 32 lower-case hexadecimal digits.
bool isPlayerToken(const std::string& text);

// The token kept at path, when there is one; never makes one (the world scores screen of a player
// who never sent a game). A missing or damaged file is no token.
bool readPlayerToken(const std::string& path, std::string* token);

// The token kept at path, made (from the system's random source) and written atomically when
// there is none. A file that holds no token is named in warning and replaced. Returns false
// with one line in error when no token can be read or kept.
bool loadOrMakePlayerToken(const std::string& path, std::string* token, std::string* warning,
                           std::string* error);
