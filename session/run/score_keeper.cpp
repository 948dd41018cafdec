/*
 * Keeps the session's score table. open finds the folder and loads the file. When saving,
 * gameEnded and rename write through ScoreFile and adopt its merged table and place. If the file
 * cannot be written, they change the table in memory instead. markedPlace and lastEntry let rename
 * find the game that gameEnded added last.
 */
#include "session/run/score_keeper.h"

#include <algorithm>

#include "platform/clock.h"
#include "platform/console.h"
#include "platform/user_folders.h"

namespace {

void warn(const std::string& message) {
    printWarning("%s", message.c_str());
}

}  // namespace

ScoreKeeper::ScoreKeeper()
    : saving(true),
      warnedOnce(false),
      markedPlace(-1),
      lastScore(0),
      lastEntry{0, "", "", 0, "", false},
      classic(false),
      day(0) {}

void ScoreKeeper::open(const std::string& folder, bool saving) {
    this->saving = saving;
    std::string error;
    // An empty folder means the user data folder. If that cannot be found there is no file, and
    // only a saving keeper warns.
    const std::string where = folder.empty() ? userDataFolder(&error) : folder;
    if (where.empty()) {
        if (saving) warnOnce(error);
        return;
    }
    file = std::make_unique<ScoreFile>(where);
    std::string warning;
    // When saving, a failed load gives the one warning about an unwritable table; otherwise any
    // warning from the load is printed as it is.
    if (!file->load(&table, &warning) && saving) {
        warnOnce(warning);
    } else if (!warning.empty()) {
        warn(warning);
    }
}

void ScoreKeeper::gameEnded(int64_t score, const std::string& difficulty, int64_t secondsPlayed,
                            const std::string& name) {
    lastScore = score;
    // Score and seconds are clamped into the table's ranges, so a negative score is kept as 0. A
    // name that isn't valid is stored empty. Classic is marked only outside a daily game.
    ScoreEntry entry{std::clamp<int64_t>(score, 0, ScoreTable::maxScore),
                     difficulty,
                     localTimeNow("%Y-%m-%dT%H:%M:%S"),
                     std::clamp<int64_t>(secondsPlayed, 0, ScoreTable::maxSeconds),
                     ScoreTable::isName(name) ? name : std::string(),
                     day == 0 && classic};
    entry.day = day;
    // Only a day's first finished game counts: counted is false once the table shows that day
    // already played.
    entry.counted = day != 0 && !table.playedOn(day);
    lastEntry = entry;
    if (saving && file != nullptr) {
        ScoreTable merged;
        int place = -1;
        std::string warning, error;
        const bool written = file->add(entry, &merged, &place, &warning, &error);
        if (!warning.empty()) warn(warning);
        if (written) {
            table = merged;
            markedPlace = place;
            return;
        }
        // A failed write warns once, and the entry is then added to the in-memory table instead.
        warnOnce(error);
    }
    markedPlace = table.add(entry);
}

void ScoreKeeper::rename(const std::string& name) {
    if (!ScoreTable::isName(name) || markedPlace < 0) return;
    if (saving && file != nullptr) {
        ScoreTable merged;
        int place = -1;
        std::string warning, error;
        const bool written = file->rename(lastEntry, name, &merged, &place, &warning, &error);
        if (!warning.empty()) warn(warning);
        if (written) {
            table = merged;
            markedPlace = place;
            lastEntry.name = name;
            return;
        }
        warnOnce(error);
    }
    if (static_cast<size_t>(markedPlace) < table.entries.size()) {
        table.entries[static_cast<size_t>(markedPlace)].name = name;
    }
    lastEntry.name = name;
}

void ScoreKeeper::warnOnce(const std::string& reason) {
    if (warnedOnce) return;
    warnedOnce = true;
    warn(reason + "; scores are kept in memory for this run only");
}
