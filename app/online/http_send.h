// Sending a game to the score server over HTTP(S), with libcurl.
#pragma once

#include <atomic>
#include <string>

#include "app/online/send_answer.h"

// Posts the recording to url with the player's name and token; every step bounded in time, so
// that a server that accepts the connection and never answers only holds up the sender's thread.
// Gives up, with no answer, once cancel is set. libcurl must have been set up
// (startHttp) first.
SendAnswer sendGameOverHttp(const std::string& url, const std::string& name,
                            const std::string& token, const std::string& recording,
                            const std::atomic<bool>& cancel);

// Sets libcurl up; called once by the main thread before any sender starts.
void startHttp();
