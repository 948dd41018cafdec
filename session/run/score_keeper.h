// ScoreKeeper: the program's side of the score table. It loads the table at start, adds each
// finished game and remembers where that game landed, so that the overlay can show it. When the
// table cannot be written (no data folder, a read-only or full disk) it says so once on standard
// error and keeps the table in memory; the file on disk stays as it was.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "records/score_file.h"
#include "records/score_table.h"

class ScoreKeeper {
public:
    std::unique_ptr<ScoreFile> file;  // null when there is no data folder
    bool saving;           // false while a replay is shown: its games are not the player's
    bool warnedOnce;       // the one warning about an unwritable table has been given
    ScoreTable table;      // as last read or written, or kept in memory
    int markedPlace;       // the last finished game's index in table, -1 when it did not enter
    int64_t lastScore;     // the last finished game's score
    ScoreEntry lastEntry;  // the last finished game as the table keeps it
    // The game played is the classic game: its games are kept as classic ones, and the screens
    // show that game's ten best.
    bool classic;
    // The game played is the daily game of that day (days since 1970-01-01, UTC), 0: it is not.
    // Its games are kept on the day's board, the first finished one as the one that counts.
    int64_t day;

    ScoreKeeper();

    // Loads the table from folder (empty: the XDG data folder), printing any warning.
    void open(const std::string& folder, bool saving);
    // Adds a finished game of the game played (see classic), dated now, under the name given
    // (see ScoreTable::isName).
    void gameEnded(int64_t score, const std::string& difficulty, int64_t secondsPlayed,
                   const std::string& name = std::string());
    // Gives the last finished game another name, in the file when it is kept there (the table on
    // disk may have changed meanwhile) and in the table shown.
    void rename(const std::string& name);

private:
    void warnOnce(const std::string& reason);
};
