// Reading the score server's answers for the world scores: a board's best and the player's own
// entry (GET /api/v1/boards/{board} and .../around-me), and the entry a game sent was given
// (POST /api/v1/games). Nothing in them is trusted: an answer of any other shape, of wrong types,
// out of bounds or too long is no board.
#pragma once

#include <cstddef>
#include <string>

#include "app/online/send_answer.h"
#include "session/contract/world_board.h"

// The longest answer read: a page of ten entries, or a player's entry with ten around it, is
// about a kilobyte.
constexpr size_t maxBoardAnswerBytes = 64 * 1024;
// The longest board name put into an address ("daily-2026-12-13" is 16).
constexpr size_t maxBoardNameLength = 40;

// Whether name can be a board of the server's: 1 to maxBoardNameLength of a-z, 0-9 and '-', so
// that it goes into an address as it is.
bool isBoardName(const std::string& name);

// The board called name from the answer for its best (asked with limit=bestShown) and the
// answer for the player's entry: Shown with best, mine and count, or Offline when either is no
// answer or not a sound board. aroundMe is null when there is no token to ask with; it and a
// 404 (no game of the token there) leave mine's rank 0.
WorldBoard readBoardAnswers(const std::string& name, const SendAnswer& best,
                            const SendAnswer* aroundMe);

// The entry the server made for a game sent (200 or 201 with {board, rank, name, score, wave}).
// False for any other answer.
bool readRankedEntry(const SendAnswer& answer, std::string* board, WorldEntry* entry);
