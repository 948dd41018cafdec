/*
 * Keeps the score table on disk under a lock file. load only reads it. add and rename each take
 * the lock, reread the file as it is now, change the table and write it back atomically while the
 * lock object is still in scope. readLocked is the shared reader: it treats a missing file as an
 * empty table and refuses a later version's table. It moves a damaged or oversized file aside
 * under a timestamped name, so a fresh table is written only once the old bytes are kept
 * elsewhere.
 */
#include "records/score_file.h"

#include <cerrno>
#include <cstring>

#include "platform/atomic_file.h"
#include "platform/bounded_read.h"
#include "platform/clock.h"
#include "platform/file_lock.h"
#include "platform/user_folders.h"

namespace {

// How many numbered names to try when several damaged tables are put aside in one second.
constexpr int maxAsideAttempts = 100;

}  // namespace

ScoreFile::ScoreFile(const std::string& folder)
    : folder(folder), path(folder + "/scores"), lockPath(folder + "/scores.lock") {}

bool ScoreFile::load(ScoreTable* table, std::string* warning) {
    table->entries.clear();
    std::string error;
    FileLock lock;
    // Without the folder or the lock, the file is still read for display but never moved. Any
    // shortfall, even a missing file, then returns false with the folder or lock error.
    if (!makeFolders(folder, &error) || !lock.acquire(lockPath, &error)) {
        // Without the lock a damaged file cannot safely be moved: read what is there, if sound.
        std::string text;
        // The read and parse reasons are dropped here; only the folder or lock error reaches
        // warning.
        if (readFileBounded(path, ScoreTable::maxFileBytes, &text, nullptr) == BoundedRead::Read &&
            table->parse(text, nullptr)) {
            return true;
        }
        if (warning != nullptr) *warning = error;
        return false;
    }
    return readLocked(table, warning);
}

bool ScoreFile::add(const ScoreEntry& entry, ScoreTable* merged, int* place, std::string* warning,
                    std::string* error) {
    *place = -1;
    FileLock lock;
    // The lock object stays in scope until after the write below.
    if (!readForChange(&lock, merged, warning, error)) return false;
    *place = merged->add(entry);
    return writeFileAtomically(path, merged->serialise(), error);
}

bool ScoreFile::rename(const ScoreEntry& entry, const std::string& name, ScoreTable* merged,
                       int* place, std::string* warning, std::string* error) {
    *place = -1;
    FileLock lock;
    if (!readForChange(&lock, merged, warning, error)) return false;
    for (size_t i = 0; i < merged->entries.size(); ++i) {
        ScoreEntry& kept = merged->entries[i];
        // Every field must match, the old name included, so only an entry identical to the one
        // given is renamed; the first such match in table order is the one changed.
        if (kept.score == entry.score && kept.difficulty == entry.difficulty &&
            kept.finishedAt == entry.finishedAt && kept.secondsPlayed == entry.secondsPlayed &&
            kept.name == entry.name && kept.sameBoard(entry) && kept.counted == entry.counted) {
            kept.name = name;
            *place = static_cast<int>(i);
            return writeFileAtomically(path, merged->serialise(), error);
        }
    }
    // Pushed out of the ten best by other games meanwhile: nothing to name.
    return true;
}

bool ScoreFile::readForChange(FileLock* lock, ScoreTable* merged, std::string* warning,
                              std::string* error) {
    merged->entries.clear();
    if (!makeFolders(folder, error) || !lock->acquire(lockPath, error)) return false;
    if (!readLocked(merged, warning)) {
        // Neither read nor moved aside: writing now could destroy the only copy.
        if (error != nullptr && warning != nullptr) *error = *warning;
        if (warning != nullptr) warning->clear();
        return false;
    }
    // Any temporary still here was left by a writer killed while it held this lock.
    removeStaleTemporaries(path);
    return true;
}

bool ScoreFile::readLocked(ScoreTable* table, std::string* warning) {
    table->entries.clear();
    std::string text;
    std::string error;
    std::string damage;
    switch (readFileBounded(path, ScoreTable::maxFileBytes, &text, &error)) {
        case BoundedRead::Missing:
            return true;
        case BoundedRead::Failed:
            if (warning != nullptr) *warning = error;
            return false;
        case BoundedRead::TooLarge:
            damage = "larger than " + std::to_string(ScoreTable::maxFileBytes) + " bytes";
            break;
        case BoundedRead::Read:
            // newerVersion gives a nonzero format number for a later version's table, which is
            // then left untouched and reported.
            if (const int version = ScoreTable::newerVersion(text)) {
                // Another version of the game keeps its table here: neither read nor touched.
                if (warning != nullptr) {
                    *warning = "The score table " + path +
                               " was written by a later version of the game (format " +
                               std::to_string(version) + ") and is left as it is";
                }
                return false;
            }
            if (table->parse(text, &damage)) return true;
            break;
    }
    // A damaged table is renamed to scores.bad-YYYYmmdd-HHMMSS; if that name is taken, -2 up to
    // -100 is appended.
    const std::string base = path + ".bad-" + localTimeNow("%Y%m%d-%H%M%S");
    std::string aside = base;
    bool moved = false;
    for (int attempt = 1; attempt <= maxAsideAttempts && !moved; ++attempt) {
        if (attempt > 1) aside = base + "-" + std::to_string(attempt);
        moved = renameWithoutReplacing(path, aside);
        // Any failure other than the name being taken stops the attempts; errno from the last
        // failure is what the warning shows.
        if (!moved && errno != EEXIST) break;
    }
    if (!moved) {
        if (warning != nullptr) {
            *warning = "The score table " + path + " is damaged (" + damage +
                       ") and cannot be moved aside: " + std::strerror(errno);
        }
        return false;
    }
    // Returns true with an empty table, so a writer goes on to write a fresh file in the original
    // place.
    if (warning != nullptr) {
        *warning = "The score table " + path + " is damaged (" + damage + "); moved it to " +
                   aside + " and started a fresh table";
    }
    return true;
}
