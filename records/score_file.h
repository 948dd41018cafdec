// ScoreFile: the score table kept on disk as FOLDER/scores, and the lock file FOLDER/scores.lock
// that every reader and writer holds, so that games running at once all keep their scores.
// Nothing here ever overwrites a damaged table: it is moved aside as scores.bad-<time> first. A
// table written by a later version of the game is neither read nor moved nor overwritten: load,
// add and rename then fail with one line naming it.
#pragma once

#include <string>

#include "records/score_entry.h"
#include "records/score_table.h"

class FileLock;

class ScoreFile {
public:
    std::string folder;
    std::string path;      // folder + "/scores"
    std::string lockPath;  // folder + "/scores.lock"

    explicit ScoreFile(const std::string& folder);

    // Reads the table under the lock. No file: an empty table. A damaged file is moved aside
    // and the table starts empty, with one line in warning naming both files. Returns false
    // (empty table, the reason in warning) only when the file could not be read at all or the
    // damaged one not moved aside. Creates the folder when it is missing.
    bool load(ScoreTable* table, std::string* warning);

    // Under the lock: reads the table as it is on disk now (another game may have added to it),
    // adds the entry and writes the result atomically. merged gets the table written and place
    // the entry's index in it (-1 when it did not make the ten best). A damaged file is first
    // moved aside as load does (warning, and the write goes on with a fresh table). Returns false
    // with one line in error when the folder, lock or file cannot be written; the file on disk
    // then stays as it was.
    bool add(const ScoreEntry& entry, ScoreTable* merged, int* place, std::string* warning,
             std::string* error);

    // Under the lock: gives the entry as the table on disk holds it (every field the same) the
    // name, and writes the result atomically. merged and place as for add; place is -1, and
    // nothing is written, when the entry is no longer among the ten best.
    bool rename(const ScoreEntry& entry, const std::string& name, ScoreTable* merged, int* place,
                std::string* warning, std::string* error);

private:
    // Reads under a lock the caller holds. Returns false only when nothing usable was read
    // and the file could not be put aside, or it is a later version's.
    bool readLocked(ScoreTable* table, std::string* warning);
    // Takes the lock and reads the table under it into merged, to be changed and written back
    // while the lock is held; false, with the reason in *error, when it must not be written.
    bool readForChange(FileLock* lock, ScoreTable* merged, std::string* warning,
                       std::string* error);
};
