// WorldScores: the desktop's fetching of the world boards, between the session's frames and the
// board fetcher: the boards a frame asks for (SessionFrame's boardsWanted) fetched in the
// background from this run's server, the fetcher started with the first, and stopped cleanly at
// the end. With no server set, each board asked for comes back NoServer at once, with no thread.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/online/board_fetcher.h"
#include "session/contract/world_board.h"

struct Settings;
struct SessionFrame;

class WorldScores {
public:
    std::string serverUrl;      // this run's: the settings', or --score-server's; empty: none set
    std::string dataFolder;     // where the player's token is kept, if it is; empty: nowhere
    BoardFetcher::Fetch fetch;  // how a board is fetched: over HTTP unless a test says otherwise
    std::unique_ptr<BoardFetcher> fetcher;  // running from the first board asked with a server

    // Not started: start says where (the tests' folders).
    WorldScores();
    // Started with this run's settings and the player's data folder.
    explicit WorldScores(const Settings& run);
    // Stops the fetcher: at the program's end, a fetch under way is given up.
    ~WorldScores() { stop(); }
    WorldScores(const WorldScores&) = delete;
    WorldScores& operator=(const WorldScores&) = delete;

    void start(const Settings& run, const std::string& folder);
    // Follows one frame: the boards it asks for are fetched.
    void follow(const SessionFrame& frame);
    // The boards come back since the last call, for Session::showBoard.
    std::vector<WorldBoard> takeBoards();
    // Ends the fetcher, giving up a fetch under way.
    void stop();

private:
    std::vector<WorldBoard> answered;  // the boards that needed no fetching
};
