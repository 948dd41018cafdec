/*
 * Keeps games waiting to be sent as files in folder, one file per recording, named by a
 * twelve-digit number and the player's name. add() checks the name and size, lists what waits, and
 * writes the next number atomically; waiting() reads the folder back through parseFileName,
 * ignoring any other file, and orders by number. read() bounds what it loads by maxRecordingBytes,
 * and remove() counts a file already gone as removed.
 */
#include "app/online/outbox.h"

#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "platform/atomic_file.h"
#include "platform/bounded_read.h"
#include "platform/user_folders.h"
#include "records/score_table.h"

namespace {

constexpr size_t numberDigits = 12;
constexpr char suffix[] = ".replay";

// A name in a file name: its spaces as underscores, so that no name needs quoting.
std::string fileNameOf(uint64_t number, const std::string& name) {
    char digits[numberDigits + 1];
    // For example, number 7 and name "Ann Lee" give "000000000007-Ann_Lee.replay".
    std::snprintf(digits, sizeof digits, "%012llu", static_cast<unsigned long long>(number));
    std::string file = std::string(digits) + "-" + name + suffix;
    std::replace(file.begin(), file.end(), ' ', '_');
    return file;
}

// Reads back a file name fileNameOf made; false for any other.
bool parseFileName(const std::string& file, uint64_t* number, std::string* name) {
    // The name must exceed 12 + 1 + 7 = 20 characters, so the player's name has at least one
    // character.
    const size_t suffixLength = sizeof suffix - 1;
    if (file.size() <= numberDigits + 1 + suffixLength || file[numberDigits] != '-' ||
        file.compare(file.size() - suffixLength, suffixLength, suffix) != 0) {
        return false;
    }
    uint64_t value = 0;
    for (size_t i = 0; i < numberDigits; ++i) {
        if (file[i] < '0' || file[i] > '9') return false;
        value = value * 10 + static_cast<uint64_t>(file[i] - '0');
    }
    std::string read = file.substr(numberDigits + 1, file.size() - numberDigits - 1 - suffixLength);
    std::replace(read.begin(), read.end(), '_', ' ');
    // A name the score table cannot draw is not an outbox file.
    if (!ScoreTable::isName(read) || read.empty()) return false;
    *number = value;
    *name = read;
    return true;
}

}  // namespace

bool Outbox::add(const std::string& name, const std::string& recording, std::string* error) {
    if (name.empty() || !ScoreTable::isName(name)) {
        *error = "Cannot send a game under the name '" + name + "'";
        return false;
    }
    if (recording.size() > maxRecordingBytes) {
        *error = "The game's recording is too large to send";
        return false;
    }
    if (!makeFolders(folder, error)) return false;
    const std::vector<OutboxEntry> entries = waiting();
    // Counts only files parseFileName accepts, so other files in the folder never fill it.
    if (entries.size() >= maxEntries) {
        *error = "The outbox " + folder + " is full; the game is not sent";
        return false;
    }
    // One past the highest waiting, 1 when none wait; for example, with 3 and 5 waiting the next
    // is 6.
    const uint64_t number = entries.empty() ? 1 : entries.back().number + 1;
    return writeFileAtomically(folder + "/" + fileNameOf(number, name), recording, error);
}

std::vector<OutboxEntry> Outbox::waiting() const {
    std::vector<OutboxEntry> entries;
    // A folder not yet made lists as nothing waiting.
    const std::unique_ptr<DIR, int (*)(DIR*)> listing(opendir(folder.c_str()), closedir);
    if (listing == nullptr) return entries;
    while (const dirent* found = readdir(listing.get())) {
        OutboxEntry entry;
        if (parseFileName(found->d_name, &entry.number, &entry.name)) {
            entry.path = folder + "/" + found->d_name;
            entries.push_back(entry);
        }
    }
    std::sort(entries.begin(), entries.end(),
              [](const OutboxEntry& a, const OutboxEntry& b) { return a.number < b.number; });
    return entries;
}

BoundedRead Outbox::read(const OutboxEntry& entry, std::string* recording,
                         std::string* error) const {
    const BoundedRead read = readFileBounded(entry.path, maxRecordingBytes, recording, error);
    // The other outcomes keep the error readFileBounded set.
    if (read == BoundedRead::Missing) *error = "Cannot read " + entry.path + ": it is gone";
    if (read == BoundedRead::TooLarge) {
        *error = "Cannot send " + entry.path + ": it is larger than any recording";
    }
    return read;
}

bool Outbox::remove(const OutboxEntry& entry, std::string* error) const {
    // ENOENT counts as success: a file already gone needs no removing.
    if (unlink(entry.path.c_str()) == 0 || errno == ENOENT) return true;
    *error = "Cannot remove " + entry.path + ": " + std::strerror(errno);
    return false;
}
