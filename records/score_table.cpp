#include "records/score_table.h"

#include <cstdio>

namespace {

constexpr const char* headerStart = "zorvane scores ";
constexpr const char* header = "zorvane scores 3";
constexpr const char* namedHeader = "zorvane scores 2";  // five fields: arcade games only
constexpr const char* firstHeader = "zorvane scores 1";  // four fields, no names either
constexpr const char* columns =
    "# score difficulty finished-at seconds-played game \"name\", best first";
// The game with waves, as the file names it ("arcade" already names a difficulty).
constexpr const char* arcadeGame = "waves";
constexpr const char* classicGame = "classic";
// Versions are read as decimal numbers of at most this many digits.
constexpr size_t maxVersionDigits = 9;

// A decimal number of at most 10 digits, no sign, no leading zeros, no more than limit.
bool parseNumber(const std::string& text, int64_t limit, int64_t* value) {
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
        if (pattern[i] == 'd' ? !digit : text[i] != pattern[i]) return false;
    }
    auto field = [&text](size_t at, size_t length) {
        int value = 0;
        for (size_t i = at; i < at + length; ++i) value = value * 10 + (text[i] - '0');
        return value;
    };
    const int year = field(0, 4), month = field(5, 2), day = field(8, 2);
    const int hour = field(11, 2), minute = field(14, 2), second = field(17, 2);
    if (year < 1970 || month < 1 || month > 12 || hour > 23 || minute > 59 || second > 60) {
        return false;
    }
    static const int monthDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    const int days = monthDays[month - 1] + (month == 2 && leap ? 1 : 0);
    return day >= 1 && day <= days;
}

std::vector<std::string> splitOnSpaces(const std::string& line) {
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
    size_t place = 0;
    size_t above = 0;  // games of the entry's kind ranked above it
    while (place < entries.size() && entries[place].score >= entry.score) {
        if (entries[place].classic == entry.classic) ++above;
        ++place;
    }
    if (above >= capacity) return -1;
    entries.insert(entries.begin() + static_cast<std::ptrdiff_t>(place), entry);
    if (countOf(entry.classic) > capacity) {
        // The kind's last game drops out; it lies below the new one.
        for (size_t i = entries.size(); i-- > place;) {
            if (entries[i].classic == entry.classic) {
                entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(i));
                break;
            }
        }
    }
    return static_cast<int>(place);
}

int64_t ScoreTable::best(bool classic) const {
    for (const ScoreEntry& entry : entries) {
        if (entry.classic == classic) return entry.score;
    }
    return 0;
}

size_t ScoreTable::countOf(bool classic) const {
    size_t count = 0;
    for (const ScoreEntry& entry : entries) count += entry.classic == classic ? 1 : 0;
    return count;
}

std::string ScoreTable::serialise() const {
    std::string text = std::string(header) + "\n" + columns + "\n";
    for (const ScoreEntry& entry : entries) {
        text += std::to_string(entry.score) + " " + entry.difficulty + " " + entry.finishedAt +
                " " + std::to_string(entry.secondsPlayed) + " " +
                (entry.classic ? classicGame : arcadeGame) + " \"" + entry.name + "\"\n";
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
    if (text.back() != '\n') return damaged(0, "cut short (no newline at the end)");
    for (char c : text) {
        if (c != '\n' && (c < ' ' || c > '~')) return damaged(0, "bytes that are not text");
    }
    size_t lineNumber = 0;
    size_t start = 0;
    bool named = true;
    bool withGame = true;
    std::vector<ScoreEntry> read;
    size_t readOfKind[2] = {0, 0};  // arcade, classic
    while (start < text.size()) {
        const size_t end = text.find('\n', start);
        const std::string line = text.substr(start, end - start);
        start = end + 1;
        ++lineNumber;
        if (lineNumber == 1) {
            if (newerVersion(line + "\n") != 0) {
                return damaged(1, "written by a later version of the game");
            }
            if (line != header && line != namedHeader && line != firstHeader) {
                return damaged(1, "not a score table (bad first line)");
            }
            named = line != firstHeader;
            withGame = line == header;
            continue;
        }
        if (line.empty() || line[0] == '#') continue;
        ScoreEntry entry;
        std::string rest = line;
        if (named) {
            // The name is the last field, between quotes, and may hold spaces itself.
            const size_t quote = line.find('"');
            if (quote == std::string::npos || quote == 0 || line[quote - 1] != ' ' ||
                line.size() < quote + 2 || line.back() != '"') {
                return damaged(lineNumber, "no name between quotes at the end");
            }
            entry.name = line.substr(quote + 1, line.size() - quote - 2);
            if (!isName(entry.name)) return damaged(lineNumber, "bad name");
            rest = line.substr(0, quote - 1);
        }
        const std::vector<std::string> fields = splitOnSpaces(rest);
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
        if (withGame) {
            if (fields[4] != arcadeGame && fields[4] != classicGame) {
                return damaged(lineNumber, "bad game (neither waves nor classic)");
            }
            entry.classic = fields[4] == classicGame;
        }
        size_t& ofKind = readOfKind[entry.classic ? 1 : 0];
        if (ofKind == capacity) return damaged(lineNumber, "more than ten games of one kind");
        ++ofKind;
        read.push_back(entry);
    }
    // A table put in another order by hand is still a table: sorted as add would have it.
    for (const ScoreEntry& entry : read) add(entry);
    return true;
}

bool ScoreTable::isValid(const ScoreEntry& entry) {
    return entry.score >= 0 && entry.score <= maxScore && entry.secondsPlayed >= 0 &&
           entry.secondsPlayed <= maxSeconds && isDifficulty(entry.difficulty) &&
           isDateTime(entry.finishedAt) && isName(entry.name);
}

bool ScoreTable::isNameCharacter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ';
}

bool ScoreTable::isName(const std::string& name) {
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
    if (digits.empty() || digits.size() > maxVersionDigits || digits[0] == '0') return 0;
    int version = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return 0;
        version = version * 10 + (c - '0');
    }
    return version > formatVersion ? version : 0;
}
