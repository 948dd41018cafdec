// The score server over HTTP(S), with libcurl: a game sent, a board fetched.
#pragma once

#include <atomic>
#include <cstddef>
#include <string>

#include "app/online/send_answer.h"

// Posts the recording to url with the player's name and token; every step bounded in time, so
// that a server that accepts the connection and never answers only holds up the sender's thread.
// Gives up, with no answer, once cancel is set. libcurl must have been set up
// (startHttp) first.
SendAnswer sendGameOverHttp(const std::string& url, const std::string& name,
                            const std::string& token, const std::string& recording,
                            const std::atomic<bool>& cancel);

// Gets url, with the player's token as X-Player-Token unless it is empty. Short bounds, for a
// screen the player is looking at: a few seconds to connect and a few more for the whole answer;
// a body longer than maxBytes is no answer. Gives up, with no answer, within a few hundredths of
// a second once cancel is set. libcurl must have been set up (startHttp) first.
SendAnswer getHttp(const std::string& url, const std::string& token, size_t maxBytes,
                   const std::atomic<bool>& cancel);

// Sets libcurl up, the first time; called by the main thread before any sender or fetcher
// starts.
void startHttp();
