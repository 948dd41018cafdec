/*
 * Ties the player's sendScores choice, read from each frame, to one ScoreSender. start records the
 * server and the data folder and, with sending on, calls turnOn. turnOn loads or makes the token
 * and starts the sender's thread on the data folder's outbox. follow turns sending on or off as
 * the choice changes and puts each finished game in the outbox, and stop joins and drops the
 * sender.
 */
#include "app/online/score_sending.h"

#include "app/config/settings.h"
#include "app/online/board_answers.h"
#include "app/online/http_send.h"
#include "app/online/player_token.h"
#include "platform/console.h"
#include "platform/user_folders.h"
#include "records/replay.h"
#include "session/contract/session_frame.h"

ScoreSending::ScoreSending() : send(sendGameOverHttp) {}

ScoreSending::ScoreSending(const Settings& run) : ScoreSending() {
    start(run, userDataFolder(nullptr));
}

void ScoreSending::start(const Settings& run, const std::string& folder) {
    serverUrl = run.scoreServer;
    dataFolder = folder;
    startHttp();
    // on follows the choice even when turnOn fails; sender then stays null, and follow keeps no
    // game until the choice is turned off and on again.
    on = run.sendScores;
    if (on) turnOn();
}

void ScoreSending::turnOn() {
    // Without a folder nothing can be kept, and a running sender is never started a second time.
    if (dataFolder.empty() || sender != nullptr) return;
    std::string token;
    std::string warning;
    std::string error;
    if (!loadOrMakePlayerToken(dataFolder + "/" + playerTokenFile, &token, &warning, &error)) {
        printWarning("%s; no score is sent", error.c_str());
        return;
    }
    if (!warning.empty()) printWarning("%s", warning.c_str());
    // Without a server nothing is kept: a game played now is not sent later to a server set then.
    if (serverUrl.empty()) return;
    sender = std::make_unique<ScoreSender>(Outbox(dataFolder + "/outbox"), serverUrl, token, send);
    if (!sender->start()) {
        printWarning("cannot start the score sender's thread; no score is sent");
        sender.reset();
        return;
    }
    sender->setName("score sender");
}

void ScoreSending::follow(const SessionFrame& frame) {
    if (frame.choices.options.sendScores != on) {
        on = frame.choices.options.sendScores;
        if (on) {
            turnOn();
        } else {
            stop();
        }
    }
    // A game finished while sending is off, or while no sender runs, is kept nowhere.
    if (frame.finishedGame == nullptr || !on || sender == nullptr) return;
    std::string error;
    if (!sender->outbox.add(frame.finishedGameName, frame.finishedGame->serialise(), &error)) {
        printWarning("%s", error.c_str());
        return;
    }
    // Sets the sender's event, so a sender sleeping out a retry wait or waiting on an empty outbox
    // tries at once.
    sender->wake();
}

std::vector<WorldRank> ScoreSending::takeWorldRanks() {
    std::vector<WorldRank> ranks;
    if (sender == nullptr) return ranks;
    for (const SentGame& sent : sender->takeAnswers()) {
        WorldRank rank;
        // Answers from which readRankedEntry reads no entry give no rank.
        if (readRankedEntry(sent.answer, &rank.board, &rank.entry)) ranks.push_back(rank);
    }
    return ranks;
}

void ScoreSending::stop() {
    if (sender == nullptr) return;
    sender->stop();
    sender.reset();
}
