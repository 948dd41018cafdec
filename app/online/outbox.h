// Outbox: the finished games waiting for the score server, one recording a file in a folder of
// the player's ($XDG_DATA_HOME/zorvane/outbox/). Each is written atomically before anything is
// sent, and named by a number that grows with every game, so that they go out in the order they
// were played and a program killed with games in it sends them at its next start.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/bounded_read.h"

struct OutboxEntry {
    uint64_t number;   // the order it was played in
    std::string name;  // the player's name on the score table
    std::string path;
};

class Outbox {
public:
    // What the server takes at most; a larger file in the folder is no recording of ours.
    static constexpr size_t maxRecordingBytes = 2 * 1024 * 1024;
    // Past this many waiting games (a server gone for months), a new game is not added.
    static constexpr size_t maxEntries = 1000;

    std::string folder;

    explicit Outbox(std::string folder) : folder(std::move(folder)) {}

    // Adds a finished game's recording under the player's name (1 to 3 of the table's
    // characters). Returns false with one line in error when it could not be kept.
    bool add(const std::string& name, const std::string& recording, std::string* error);
    // The games waiting, oldest first; files of any other shape in the folder are left alone.
    std::vector<OutboxEntry> waiting() const;
    // The recording of a waiting game: Read, or Missing, TooLarge or Failed with one line in
    // error.
    BoundedRead read(const OutboxEntry& entry, std::string* recording, std::string* error) const;
    // Removes a game once the server has it or refused it for good.
    bool remove(const OutboxEntry& entry, std::string* error) const;
};
