// ScoreSending: the desktop's sending of scores, between the session's frames and the score
// sender: the player's choice followed (the token made when sending is first turned on, the
// sender started and stopped with it), each finished game kept in the outbox, and the sender
// stopped cleanly at the end. Nothing is kept or sent unless sending is on and a server is set.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/online/score_sender.h"
#include "app/online/world_rank.h"

struct Settings;
struct SessionFrame;

class ScoreSending {
public:
    std::string serverUrl;   // this run's: the settings', or --score-server's; empty: none set
    std::string dataFolder;  // where the outbox and the token are kept; empty: nowhere
    ScoreSender::Send send;  // how a game goes out: over HTTP unless a test says otherwise
    bool on = false;         // the player's choice, as the last frame had it
    std::unique_ptr<ScoreSender> sender;  // running while on with a server and a token

    // Not started: start says where (the tests' folders).
    ScoreSending();
    // Started with this run's settings in the player's data folder.
    explicit ScoreSending(const Settings& run);
    // Stops the sender: at the program's end, a send under way is given up and kept.
    ~ScoreSending() { stop(); }
    ScoreSending(const ScoreSending&) = delete;
    ScoreSending& operator=(const ScoreSending&) = delete;

    // Takes this run's settings; with sending on, the games a run before left in the outbox go
    // out now.
    void start(const Settings& run, const std::string& folder);
    // Follows one frame: sending turned on or off, and a finished game put in the outbox.
    void follow(const SessionFrame& frame);
    // The entries the server made for the games sent since the last call (an answer of 200 or
    // 201 with a sound entry), for the "Game Over" screen's world rank.
    std::vector<WorldRank> takeWorldRanks();
    // Ends the sender, giving up a send under way; the outbox keeps what was not sent.
    void stop();

private:
    void turnOn();
};
