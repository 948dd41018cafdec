/*
 * Keeps the high-score table as one best-first vector that holds every board, and converts it to
 * and from a text form with one line per game. parse checks the whole text first: size, final
 * newline, printable bytes, header version and every field. It collects the games in a separate
 * list and only then feeds each one through add, so damage leaves the table empty and a good file
 * comes out sorted. add alone places entries, trims each board to capacity and drops daily days
 * that fall out of the window. serialise always writes the newest header, so a table read from an
 * older format is upgraded when it is saved.
 */
#include "records/score_table.h"

#include <cstdio>
#include <ctime>
#include <set>

namespace {

// The prefix that newerVersion matches before it reads a version number; all four full headers
// below begin with it.
constexpr const char* headerStart = "zorvane scores ";
constexpr const char* header = "zorvane scores 4";
constexpr const char* gameHeader = "zorvane scores 3";   // six fields, no daily games
constexpr const char* namedHeader = "zorvane scores 2";  // five fields: arcade games only
constexpr const char* firstHeader = "zorvane scores 1";  // four fields, no names either
// serialise writes this as the second line; on reading it is only a comment line, skipped by the
// '#' test.
constexpr const char* columns =
    "# score difficulty finished-at seconds-played game \"name\", best first";
// The game with waves, as the file names it ("arcade" already names a difficulty).
constexpr const char* arcadeGame = "waves";
constexpr const char* classicGame = "classic";
// A daily game, before its date: the day's one that counts, and the day's later ones.
constexpr const char* countedDaily = "daily-";
constexpr const char* practiceDaily = "practice-";
constexpr int64_t secondsPerDay = 86400;
// Daily games are of days from 2000-01-01 to 9999-12-31.
constexpr int64_t firstDailyDay = 10957;
constexpr int64_t lastDailyDay = 2932896;
// Versions are read as decimal numbers of at most this many digits.
constexpr size_t maxVersionDigits = 9;

// A decimal number of at most 10 digits, no sign, no leading zeros, no more than limit.
bool parseNumber(const std::string& text, int64_t limit, int64_t* value) {
    // Ten digits keep the result below 10^10, so the int64 accumulation cannot overflow before the
    // limit test. Example: "0" gives 0, "007" is refused, and "2147483648" is refused against
    // maxScore.
    if (text.empty() || text.size() > 10) return false;
    if (text.size() > 1 && text[0] == '0') return false;
    int64_t result = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        result = result * 10 + (c - '0');
    }
    if (result > limit) return false;
    *value = result;
    return true;
}

bool isDifficulty(const std::string& text) {
    if (text.empty() || text.size() > ScoreTable::maxDifficultyLength) return false;
    for (char c : text) {
        // Only 'a' to 'z' are allowed, so a difficulty can never hold the space that separates
        // fields.
        if (c < 'a' || c > 'z') return false;
    }
    return true;
}

// "YYYY-MM-DDTHH:MM:SS" with a month's real length of days (leap years included).
bool isDateTime(const std::string& text) {
    static const char pattern[] = "dddd-dd-ddTdd:dd:dd";
    if (text.size() != sizeof pattern - 1) return false;
    for (size_t i = 0; i < text.size(); ++i) {
        const bool digit = text[i] >= '0' && text[i] <= '9';
        // Every 'd' position must be a digit before field() does arithmetic on it.
        if (pattern[i] == 'd' ? !digit : text[i] != pattern[i]) return false;
    }
    auto field = [&text](size_t at, size_t length) {
        int value = 0;
        for (size_t i = at; i < at + length; ++i) value = value * 10 + (text[i] - '0');
        return value;
    };
    const int year = field(0, 4), month = field(5, 2), day = field(8, 2);
    const int hour = field(11, 2), minute = field(14, 2), second = field(17, 2);
    // A second of 60 is allowed. The year needs no upper bound, since four digits stop at 9999.
    if (year < 1970 || month < 1 || month > 12 || hour > 23 || minute > 59 || second > 60) {
        return false;
    }
    static const int monthDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Gregorian rule: 2000 is a leap year, 2100 is not.
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    const int days = monthDays[month - 1] + (month == 2 && leap ? 1 : 0);
    return day >= 1 && day <= days;
}

// "YYYY-MM-DD" of a day from firstDailyDay to lastDailyDay into *day, as days since 1970-01-01.
bool parseDay(const std::string& text, int64_t* day) {
    // Appending midnight reuses the full date check, including month lengths and a year of at
    // least 1970, so the stoi calls below only ever see digits.
    if (!isDateTime(text + "T00:00:00")) return false;
    std::tm date{};
    date.tm_year = std::stoi(text.substr(0, 4)) - 1900;
    date.tm_mon = std::stoi(text.substr(5, 2)) - 1;
    date.tm_mday = std::stoi(text.substr(8, 2));
    // timegm reads the fields as UTC, so the division gives whole days since 1970-01-01. Example:
    // 2000-01-01 is 946684800 seconds, which divided by 86400 gives 10957, firstDailyDay.
    const int64_t days = static_cast<int64_t>(timegm(&date)) / secondsPerDay;
    if (days < firstDailyDay || days > lastDailyDay) return false;
    *day = days;
    return true;
}

std::string dayDate(int64_t day) {
    // The inverse of parseDay: day times 86400 is that day's UTC midnight. Example: 10957 gives
    // "2000-01-01".
    const std::time_t time = static_cast<std::time_t>(day * secondsPerDay);
    std::tm date{};
    gmtime_r(&time, &date);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d", &date);
    return text;
}

std::string gameField(const ScoreEntry& entry) {
    // The daily test comes before the classic flag; isValid refuses an entry that is both.
    if (entry.daily()) return (entry.counted ? countedDaily : practiceDaily) + dayDate(entry.day);
    return entry.classic ? classicGame : arcadeGame;
}

bool startsWith(const std::string& text, const char* prefix) {
    return text.compare(0, std::char_traits<char>::length(prefix), prefix) == 0;
}

// The game field into the entry; false when it names no game.
bool parseGame(const std::string& field, ScoreEntry* entry) {
    if (field == arcadeGame || field == classicGame) {
        entry->classic = field == classicGame;
        return true;
    }
    // If the text is neither exact game name, the prefix decides whether the day counted; any
    // other text names no game.
    entry->counted = startsWith(field, countedDaily);
    if (!entry->counted && !startsWith(field, practiceDaily)) return false;
    const size_t prefix =
        std::char_traits<char>::length(entry->counted ? countedDaily : practiceDaily);
    // The text after the prefix must be exactly a date, so "daily-2026-12-13x" fails the length
    // test in isDateTime.
    return parseDay(field.substr(prefix), &entry->day);
}

std::vector<std::string> splitOnSpaces(const std::string& line) {
    // Every single space starts a new field and runs are not merged, so "a  b" gives "a", "", "b".
    // The extra empty field then fails the field count in parse. An empty line gives one empty
    // field.
    std::vector<std::string> fields(1);
    for (char c : line) {
        if (c == ' ') {
            fields.emplace_back();
        } else {
            fields.back() += c;
        }
    }
    return fields;
}

}  // namespace

int ScoreTable::add(const ScoreEntry& entry) {
    if (entry.daily()) {
        // The newest day is taken over the new entry and every kept entry. Example: newest 20000
        // with 30 days kept gives oldestKept 19971, so an entry for day 19970 returns -1.
        int64_t newest = entry.day;
        for (const ScoreEntry& kept : entries) newest = kept.day > newest ? kept.day : newest;
        const int64_t oldestKept = newest - dailyDaysKept + 1;
        if (entry.day < oldestKept) return -1;
        // Walks backward so that each erase shifts only indices already visited.
        for (size_t i = entries.size(); i-- > 0;) {
            if (entries[i].daily() && entries[i].day < oldestKept) {
                entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(i));
            }
        }
    }
    size_t place = 0;
    size_t above = 0;  // games of the entry's board ranked above it
    // Stops at the first lower score, so an equal score goes below the games already kept. above
    // counts only this board's games that were passed.
    while (place < entries.size() && entries[place].score >= entry.score) {
        if (entries[place].sameBoard(entry)) ++above;
        ++place;
    }
    // Example: the board already holds ten games scoring at least as much, so the entry returns -1
    // before anything is inserted.
    if (above >= capacity) return -1;
    entries.insert(entries.begin() + static_cast<std::ptrdiff_t>(place), entry);
    // Because above < capacity, a game of this board lies after place, so the backward search
    // never removes the new entry. The erase is after place, so the returned index stays right.
    if (countOn(entry) > capacity) {
        // The board's last game drops out; it lies below the new one.
        for (size_t i = entries.size(); i-- > place;) {
            if (entries[i].sameBoard(entry)) {
                entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(i));
                break;
            }
        }
    }
    return static_cast<int>(place);
}

int64_t ScoreTable::best(bool classic) const {
    for (const ScoreEntry& entry : entries) {
        // Entries are best first, so the first non-daily match is the board's best.
        if (entry.classic == classic && !entry.daily()) return entry.score;
    }
    return 0;
}

size_t ScoreTable::countOf(bool classic) const {
    // A default entry with only classic set stands in for the whole board in countOn.
    ScoreEntry board;
    board.classic = classic;
    return countOn(board);
}

size_t ScoreTable::countOn(const ScoreEntry& board) const {
    size_t count = 0;
    for (const ScoreEntry& entry : entries) count += entry.sameBoard(board) ? 1 : 0;
    return count;
}

bool ScoreTable::playedOn(int64_t day) const {
    for (const ScoreEntry& entry : entries) {
        if (entry.daily() && entry.day == day) return true;
    }
    return false;
}

const ScoreEntry* ScoreTable::countedOn(int64_t day) const {
    for (const ScoreEntry& entry : entries) {
        if (entry.daily() && entry.day == day && entry.counted) return &entry;
    }
    return nullptr;
}

std::string ScoreTable::serialise() const {
    // The header is always the newest version, whatever version was read.
    std::string text = std::string(header) + "\n" + columns + "\n";
    for (const ScoreEntry& entry : entries) {
        text += std::to_string(entry.score) + " " + entry.difficulty + " " + entry.finishedAt +
                " " + std::to_string(entry.secondsPlayed) + " " + gameField(entry) + " \"" +
                entry.name + "\"\n";
    }
    return text;
}

bool ScoreTable::parse(const std::string& text, std::string* error) {
    entries.clear();
    auto damaged = [this, error](size_t line, const char* reason) {
        entries.clear();
        if (error != nullptr) {
            *error = line > 0 ? "line " + std::to_string(line) + ": " + reason : reason;
        }
        return false;
    };
    if (text.size() > maxFileBytes) return damaged(0, "too large");
    if (text.empty()) return damaged(0, "empty");
    // The trailing newline means the find below always succeeds, so end is never npos.
    if (text.back() != '\n') return damaged(0, "cut short (no newline at the end)");
    for (char c : text) {
        // Only newline and printable ASCII pass, so a tab or a '\r' from CRLF line ends makes the
        // file damaged.
        if (c != '\n' && (c < ' ' || c > '~')) return damaged(0, "bytes that are not text");
    }
    size_t lineNumber = 0;
    size_t start = 0;
    bool named = true;
    bool withGame = true;
    bool withDaily = true;
    std::vector<ScoreEntry> read;
    std::set<int64_t> days;  // of the daily games read
    while (start < text.size()) {
        const size_t end = text.find('\n', start);
        const std::string line = text.substr(start, end - start);
        start = end + 1;
        ++lineNumber;
        if (lineNumber == 1) {
            // A later version is tested before the known headers, so it gets its own message
            // rather than "bad first line".
            if (newerVersion(line + "\n") != 0) {
                return damaged(1, "written by a later version of the game");
            }
            if (line != header && line != gameHeader && line != namedHeader &&
                line != firstHeader) {
                return damaged(1, "not a score table (bad first line)");
            }
            // Version 1 has no name and no game, version 2 a name but no game, version 3 a game
            // but no daily games, and version 4 everything.
            named = line != firstHeader;
            withGame = line == header || line == gameHeader;
            withDaily = line == header;
            continue;
        }
        // Skipped lines still advance lineNumber, so error line numbers match the file.
        if (line.empty() || line[0] == '#') continue;
        ScoreEntry entry;
        std::string rest = line;
        if (named) {
            // The name is the last field, between quotes, and may hold spaces itself.
            const size_t quote = line.find('"');
            // isName allows no quote character, so the first quote opens the name. size < quote +
            // 2 refuses a lone quote. Example: `... waves ""` gives an empty name.
            if (quote == std::string::npos || quote == 0 || line[quote - 1] != ' ' ||
                line.size() < quote + 2 || line.back() != '"') {
                return damaged(lineNumber, "no name between quotes at the end");
            }
            entry.name = line.substr(quote + 1, line.size() - quote - 2);
            if (!isName(entry.name)) return damaged(lineNumber, "bad name");
            rest = line.substr(0, quote - 1);
        }
        const std::vector<std::string> fields = splitOnSpaces(rest);
        // The counts in the messages include the name field, which was already cut off before the
        // split.
        if (fields.size() != (withGame ? 5u : 4u)) {
            return damaged(lineNumber, withGame ? "not six fields"
                                       : named  ? "not five fields"
                                                : "not four fields");
        }
        if (!parseNumber(fields[0], maxScore, &entry.score)) {
            return damaged(lineNumber, "bad score");
        }
        if (!isDifficulty(fields[1])) return damaged(lineNumber, "bad difficulty");
        if (!isDateTime(fields[2])) return damaged(lineNumber, "bad date and time");
        entry.difficulty = fields[1];
        entry.finishedAt = fields[2];
        if (!parseNumber(fields[3], maxSeconds, &entry.secondsPlayed)) {
            return damaged(lineNumber, "bad seconds played");
        }
        // A daily game in a version 3 file is damage.
        if (withGame && (!parseGame(fields[4], &entry) || (entry.daily() && !withDaily))) {
            return damaged(lineNumber, "bad game (not waves, classic, or a daily game's)");
        }
        size_t ofBoard = 0;
        for (const ScoreEntry& kept : read) ofBoard += kept.sameBoard(entry) ? 1 : 0;
        // This is checked before each push, so reaching capacity means this line would be the
        // board's eleventh game.
        if (ofBoard == capacity) return damaged(lineNumber, "more than ten games of one board");
        if (entry.daily()) {
            days.insert(entry.day);
            // Counts distinct days. Thirty distinct days can still span a wider range, and add
            // then drops the older ones.
            if (static_cast<int64_t>(days.size()) > dailyDaysKept) {
                return damaged(lineNumber, "daily games of more than 30 days");
            }
        }
        read.push_back(entry);
    }
    // A table put in another order by hand is still a table: sorted as add would have it.
    for (const ScoreEntry& entry : read) add(entry);
    return true;
}

bool ScoreTable::isValid(const ScoreEntry& entry) {
    return entry.score >= 0 && entry.score <= maxScore && entry.secondsPlayed >= 0 &&
           entry.secondsPlayed <= maxSeconds && isDifficulty(entry.difficulty) &&
           isDateTime(entry.finishedAt) && isName(entry.name) &&
           (entry.daily()
                ? !entry.classic && entry.day >= firstDailyDay && entry.day <= lastDailyDay
                : !entry.counted);
}

bool ScoreTable::isNameCharacter(char c) {
    // No quote character is allowed, so a name can never end the quoted field early.
    return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ';
}

bool ScoreTable::isName(const std::string& name) {
    // An empty name passes.
    if (name.size() > nameLength) return false;
    for (char c : name) {
        if (!isNameCharacter(c)) return false;
    }
    return true;
}

int ScoreTable::newerVersion(const std::string& text) {
    const size_t prefix = std::string(headerStart).size();
    const size_t end = text.find('\n');
    if (end == std::string::npos || text.compare(0, prefix, headerStart) != 0) return 0;
    const std::string digits = text.substr(prefix, end - prefix);
    // Nine digits keep the value within int; a leading zero or any non-digit returns 0.
    if (digits.empty() || digits.size() > maxVersionDigits || digits[0] == '0') return 0;
    int version = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return 0;
        version = version * 10 + (c - '0');
    }
    // Example: "zorvane scores 4" returns 0 and "zorvane scores 7" returns 7.
    return version > formatVersion ? version : 0;
}
