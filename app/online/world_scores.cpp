/*
 * Turns the board names each frame asks for into WorldBoard answers, collected by takeBoards. With
 * no server, each name is answered NoServer at once. Otherwise a BoardFetcher thread is started at
 * the first request and handed each later list. If the thread cannot start, the names come back
 * Offline.
 */
#include "app/online/world_scores.h"

#include <utility>

#include "app/config/settings.h"
#include "app/online/http_send.h"
#include "app/online/player_token.h"
#include "platform/console.h"
#include "platform/user_folders.h"
#include "session/contract/session_frame.h"

WorldScores::WorldScores() : fetch(getHttp) {}

WorldScores::WorldScores(const Settings& run) : WorldScores() {
    start(run, userDataFolder(nullptr));
}

void WorldScores::start(const Settings& run, const std::string& folder) {
    serverUrl = run.scoreServer;
    dataFolder = folder;
    startHttp();
}

void WorldScores::follow(const SessionFrame& frame) {
    if (frame.boardsWanted.empty()) return;
    // These answers wait in answered until the next takeBoards.
    if (serverUrl.empty()) {
        for (const std::string& name : frame.boardsWanted) {
            WorldBoard board;
            board.name = name;
            board.state = WorldBoard::State::NoServer;
            answered.push_back(board);
        }
        return;
    }
    if (fetcher == nullptr) {
        const std::string tokenPath =
            dataFolder.empty() ? std::string() : dataFolder + "/" + playerTokenFile;
        fetcher = std::make_unique<BoardFetcher>(serverUrl, tokenPath, fetch);
        // A fetcher that failed to start is dropped, so the next frame that asks for boards tries
        // to start one again.
        if (!fetcher->start()) {
            printWarning("cannot start the board fetcher's thread; no world board is shown");
            fetcher.reset();
        } else {
            fetcher->setName("board fetcher");
        }
    }
    if (fetcher != nullptr) {
        fetcher->ask(frame.boardsWanted);
        return;
    }
    for (const std::string& name : frame.boardsWanted) {
        WorldBoard board;
        board.name = name;
        board.state = WorldBoard::State::Offline;
        answered.push_back(board);
    }
}

std::vector<WorldBoard> WorldScores::takeBoards() {
    // The answers that needed no fetch come first, then those of the fetcher.
    std::vector<WorldBoard> boards = std::exchange(answered, {});
    if (fetcher != nullptr) {
        for (WorldBoard& board : fetcher->takeBoards()) boards.push_back(std::move(board));
    }
    return boards;
}

void WorldScores::stop() {
    if (fetcher == nullptr) return;
    fetcher->stop();
    fetcher.reset();
}
