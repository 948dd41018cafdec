// The score table on disk: damaged files put aside and never overwritten, games finishing at
// once in two processes, a writer killed at random moments, and a full disk.
#include "records/score_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "tests/support/image_files.h"

namespace {

ScoreEntry game(int64_t score) {
    return {score, "normal", "2026-12-12T19:03:44", 60, ""};
}

std::vector<std::string> namesAside(const std::string& folder) {
    std::vector<std::string> names = namesIn(folder);
    names.erase(
        std::remove_if(names.begin(), names.end(),
                       [](const std::string& name) { return name.rfind("scores.bad-", 0) != 0; }),
        names.end());
    return names;
}

std::vector<int64_t> scoresOf(const ScoreTable& table) {
    std::vector<int64_t> scores;
    for (const ScoreEntry& entry : table.entries) scores.push_back(entry.score);
    return scores;
}

// Adds each score in a process of its own, as a game would at its end.
void addInChild(const std::string& folder, const std::vector<int64_t>& scores, int startPipe) {
    char go;
    if (startPipe >= 0 && read(startPipe, &go, 1) != 1) _exit(2);
    ScoreFile file(folder);
    for (int64_t score : scores) {
        ScoreTable merged;
        int place;
        if (!file.add(game(score), &merged, &place, nullptr, nullptr)) _exit(1);
    }
    _exit(0);
}

bool exitedCleanly(pid_t child) {
    int status = 0;
    return waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST(ScoreFileTest, AddsToAFreshFolderAndReadsBack) {
    ScratchFolder scratch;
    ScoreFile file(scratch.path("deep/zorvane"));
    ScoreTable table;
    std::string warning, error;
    ASSERT_TRUE(file.load(&table, &warning)) << warning;
    EXPECT_TRUE(table.entries.empty());
    int place = 0;
    ASSERT_TRUE(file.add(game(40), &table, &place, &warning, &error)) << error;
    ASSERT_TRUE(file.add(game(70), &table, &place, &warning, &error)) << error;
    EXPECT_EQ(place, 0);
    ASSERT_TRUE(file.load(&table, &warning)) << warning;
    EXPECT_EQ(scoresOf(table), (std::vector<int64_t>{70, 40}));
    EXPECT_TRUE(warning.empty()) << warning;
    EXPECT_EQ(namesIn(file.folder), (std::vector<std::string>{"scores", "scores.lock"}));
}

// A table kept before names were asked for is read with empty names and written in the present
// form by the next game; a name given afterwards reaches the entry on disk.
TEST(ScoreFileTest, AnOlderTableIsUpgradedAndANameReachesTheEntryOnDisk) {
    ScratchFolder scratch;
    ScoreFile file(scratch.root);
    writeBytes(file.path, "zorvane scores 1\n50 easy 2026-01-01T00:00:00 3\n");
    ScoreTable table;
    std::string warning, error;
    ASSERT_TRUE(file.load(&table, &warning)) << warning;
    ASSERT_EQ(table.entries.size(), 1u);
    EXPECT_EQ(table.entries[0].name, "");
    EXPECT_EQ(readBytes(file.path).rfind("zorvane scores 1\n", 0), 0u);  // loading writes nothing

    int place = -1;
    ScoreEntry entry = game(70);
    entry.name = "AAA";
    ASSERT_TRUE(file.add(entry, &table, &place, &warning, &error)) << error;
    EXPECT_EQ(place, 0);
    EXPECT_EQ(readBytes(file.path), table.serialise());
    EXPECT_EQ(readBytes(file.path).rfind("zorvane scores 4\n", 0), 0u);

    ASSERT_TRUE(file.rename(entry, "ZED", &table, &place, &warning, &error)) << error;
    EXPECT_EQ(place, 0);
    ASSERT_TRUE(file.load(&table, &warning)) << warning;
    ASSERT_EQ(table.entries.size(), 2u);
    EXPECT_EQ(table.entries[0].name, "ZED");
    EXPECT_EQ(table.entries[1].name, "");

    // An entry no longer on disk (pushed out, or named already) is left alone.
    const std::string before = readBytes(file.path);
    ASSERT_TRUE(file.rename(entry, "XYZ", &table, &place, &warning, &error)) << error;
    EXPECT_EQ(place, -1);
    EXPECT_EQ(readBytes(file.path), before);
    EXPECT_TRUE(warning.empty()) << warning;
}

// A table kept before the classic game was a choice loads with every game an arcade one; a
// classic game added and named goes into its own ten best and leaves the arcade games in place.
TEST(ScoreFileTest, AnArcadeOnlyTableLoadsAndKeepsClassicGamesApart) {
    ScratchFolder scratch;
    ScoreFile file(scratch.root);
    std::string old = "zorvane scores 2\n";
    for (int i = 0; i < 10; ++i) {
        old += std::to_string(1000 - i) + " normal 2026-01-01T00:00:00 3 \"ANN\"\n";
    }
    writeBytes(file.path, old);
    ScoreTable table;
    std::string warning, error;
    ASSERT_TRUE(file.load(&table, &warning)) << warning;
    ASSERT_EQ(table.countOf(false), 10u);
    EXPECT_EQ(table.countOf(true), 0u);
    EXPECT_EQ(readBytes(file.path), old);  // loading writes nothing

    // Lower than every arcade game kept, and still the classic game's best.
    ScoreEntry classic = game(10);
    classic.classic = true;
    int place = -1;
    ASSERT_TRUE(file.add(classic, &table, &place, &warning, &error)) << error;
    EXPECT_EQ(place, 10);
    ASSERT_TRUE(file.rename(classic, "CLA", &table, &place, &warning, &error)) << error;
    EXPECT_EQ(place, 10);
    ASSERT_TRUE(file.load(&table, &warning)) << warning;
    EXPECT_EQ(table.countOf(false), 10u);
    ASSERT_EQ(table.countOf(true), 1u);
    EXPECT_TRUE(table.entries[10].classic);
    EXPECT_EQ(table.entries[10].name, "CLA");
    EXPECT_EQ(table.best(false), 1000);
    EXPECT_EQ(table.best(true), 10);
    // An arcade game of the same score and time is another game: naming it finds nothing.
    ASSERT_TRUE(file.rename(game(10), "XYZ", &table, &place, &warning, &error)) << error;
    EXPECT_EQ(place, -1);
}

// A table of a later version of the game is neither read, moved nor written over; every use
// says so in one line naming it.
TEST(ScoreFileTest, ALaterVersionsTableIsLeftAlone) {
    ScratchFolder scratch;
    ScoreFile file(scratch.root);
    const std::string later = "zorvane scores 5\n10 normal 2026-01-01T00:00:00 3 ANN 4\n";
    writeBytes(file.path, later);
    ScoreTable table;
    std::string warning, error;
    EXPECT_FALSE(file.load(&table, &warning));
    EXPECT_TRUE(table.entries.empty());
    EXPECT_NE(warning.find(file.path + " was written by a later version"), std::string::npos)
        << warning;
    EXPECT_EQ(warning.find('\n'), std::string::npos);
    int place = 0;
    warning.clear();
    EXPECT_FALSE(file.add(game(70), &table, &place, &warning, &error));
    EXPECT_EQ(place, -1);
    EXPECT_NE(error.find(file.path), std::string::npos) << error;
    EXPECT_FALSE(file.rename(game(70), "ABC", &table, &place, &warning, &error));
    EXPECT_EQ(readBytes(file.path), later);
    EXPECT_EQ(namesIn(scratch.root), (std::vector<std::string>{"scores", "scores.lock"}));
}

// A damaged table is moved aside byte for byte, named in one warning together with where it
// went, and the game starts afresh; a second damaged table in the same second never replaces
// the first one put aside.
TEST(ScoreFileTest, ADamagedTableIsMovedAsideAndNeverOverwritten) {
    const std::string tooLarge =
        "zorvane scores 1\n" + std::string(ScoreTable::maxFileBytes + 1, '#') + "\n";
    const struct {
        const char* name;
        std::string contents;
    } cases[] = {
        {"binary junk", std::string("\x7f"
                                    "ELF\x02\x01\x01\0\0\0",
                                    10)},
        {"bad line", "zorvane scores 1\n120 normal yesterday 60\n"},
        {"cut short", "zorvane scores 1\n120 normal 2026-12-12T19:0"},
        {"wrong size", tooLarge},
        {"empty", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFolder scratch;
        ScoreFile file(scratch.root);
        writeBytes(file.path, c.contents);
        ScoreTable table;
        std::string warning, error;
        ASSERT_TRUE(file.load(&table, &warning)) << warning;
        EXPECT_TRUE(table.entries.empty());
        std::vector<std::string> aside = namesAside(scratch.root);
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(namesIn(scratch.root), (std::vector<std::string>{aside[0], "scores.lock"}));
        EXPECT_EQ(readBytes(scratch.path(aside[0])), c.contents);
        EXPECT_NE(warning.find(file.path + " is damaged"), std::string::npos) << warning;
        EXPECT_NE(warning.find("moved it to " + scratch.path(aside[0])), std::string::npos)
            << warning;
        EXPECT_EQ(warning.find('\n'), std::string::npos);

        // Damaged again, found this time by a game adding its score.
        writeBytes(file.path, c.contents);
        int place = -1;
        warning.clear();
        ASSERT_TRUE(file.add(game(30), &table, &place, &warning, &error)) << error;
        EXPECT_EQ(place, 0);
        EXPECT_NE(warning.find("is damaged"), std::string::npos) << warning;
        aside = namesAside(scratch.root);
        ASSERT_EQ(aside.size(), 2u);
        for (const std::string& name : aside) EXPECT_EQ(readBytes(scratch.path(name)), c.contents);
        ASSERT_TRUE(file.load(&table, &warning));
        EXPECT_EQ(scoresOf(table), std::vector<int64_t>{30});
    }
}

// What cannot be read at all is neither moved nor written over.
TEST(ScoreFileTest, AnUnreadableTableIsLeftAlone) {
    ScratchFolder scratch;
    ScoreFile file(scratch.root);
    ASSERT_EQ(mkdir(file.path.c_str(), 0700), 0);
    ScoreTable table;
    std::string warning, error;
    EXPECT_FALSE(file.load(&table, &warning));
    EXPECT_NE(warning.find(file.path), std::string::npos) << warning;
    int place;
    EXPECT_FALSE(file.add(game(10), &table, &place, &warning, &error));
    EXPECT_NE(error.find(file.path), std::string::npos) << error;
    struct stat info;
    ASSERT_EQ(stat(file.path.c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));

    // A folder that cannot be made.
    writeBytes(scratch.path("file"), "x");
    ScoreFile below(scratch.path("file/zorvane"));
    EXPECT_FALSE(below.add(game(10), &table, &place, &warning, &error));
    EXPECT_NE(error.find(scratch.path("file")), std::string::npos) << error;
}

// Two games ending at the same moment, many times over: the lock around read, merge and write
// keeps every score.
TEST(ScoreFileTest, TwoProcessesAddingAtOnceLoseNothing) {
    constexpr int rounds = 20;
    for (int round = 0; round < rounds; ++round) {
        ScratchFolder scratch;
        int start[2];
        ASSERT_EQ(pipe(start), 0);
        const pid_t first = fork();
        if (first == 0) addInChild(scratch.root, {101, 102, 103, 104, 105}, start[0]);
        const pid_t second = fork();
        if (second == 0) addInChild(scratch.root, {201, 202, 203, 204, 205}, start[0]);
        close(start[0]);
        ASSERT_EQ(write(start[1], "gg", 2), 2);  // both go at once
        close(start[1]);
        ASSERT_TRUE(exitedCleanly(first));
        ASSERT_TRUE(exitedCleanly(second));
        ScoreTable table;
        std::string warning;
        ASSERT_TRUE(ScoreFile(scratch.root).load(&table, &warning)) << warning;
        EXPECT_EQ(scoresOf(table),
                  (std::vector<int64_t>{205, 204, 203, 202, 201, 105, 104, 103, 102, 101}))
            << "round " << round;
    }
}

// A game adding scores 1, 2, 3, ... one after another is killed at a random moment, again and
// again. The file must always hold a complete table: the ten best of 1..n for an n that never
// goes back.
TEST(ScoreFileTest, AWriterKilledAtRandomMomentsLeavesACompleteTable) {
    const char* configured = std::getenv("ZORVANE_KILL_ROUNDS");
    const int rounds = configured != nullptr ? std::atoi(configured) : 300;
    ScratchFolder scratch;
    ScoreFile file(scratch.root);
    std::mt19937 random(15);
    std::uniform_int_distribution<int> delayMicroseconds(0, 6000);
    int64_t lastBest = 0;
    int rewrittenRounds = 0;
    int killedMidWrite = 0;
    for (int round = 0; round < rounds; ++round) {
        const pid_t writer = fork();
        if (writer == 0) {
            ScoreTable table;
            file.load(&table, nullptr);
            for (int64_t score = table.best() + 1;; ++score) {
                int place;
                file.add(game(score), &table, &place, nullptr, nullptr);
            }
        }
        usleep(static_cast<useconds_t>(delayMicroseconds(random)));
        kill(writer, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(writer, &status, 0), writer);

        // A killed writer may leave its temporary behind (the next writer removes it), never
        // anything else.
        for (const std::string& name : namesIn(scratch.root)) {
            if (name.rfind(".scores.tmp-", 0) == 0) {
                ++killedMidWrite;
            } else {
                ASSERT_TRUE(name == "scores" || name == "scores.lock") << name;
            }
        }
        std::string text = readBytes(file.path);
        if (text.empty()) {
            ASSERT_EQ(lastBest, 0) << "the table vanished in round " << round;
            continue;
        }
        ScoreTable table;
        std::string error;
        ASSERT_TRUE(table.parse(text, &error)) << "round " << round << ": " << error;
        const int64_t best = table.best();
        ASSERT_GE(best, lastBest) << "round " << round;
        std::vector<int64_t> expected;
        for (int64_t score = best; score >= 1 && expected.size() < 10; --score) {
            expected.push_back(score);
        }
        ASSERT_EQ(scoresOf(table), expected) << "round " << round;
        if (best > lastBest) ++rewrittenRounds;
        lastBest = best;
    }
    std::printf(
        "%d kills (%d in the middle of a write): the table grew in %d rounds, to %lld "
        "games, always complete\n",
        rounds, killedMidWrite, rewrittenRounds, static_cast<long long>(lastBest));
}

// A small memory file system filled to the last page: adding a score fails with the disk's own
// reason and the old table stays as it was, for tables of every size; with one page free again
// the new table is written whole. Needs the right to mount (root); skipped elsewhere, where the
// injected write failures of the platform tests stand in.
TEST(ScoreFileTest, AFullDiskLeavesTheOldTableIntact) {
    ScratchFolder scratch;
    const std::string mountPoint = scratch.path("disk");
    ASSERT_EQ(mkdir(mountPoint.c_str(), 0700), 0);
    if (mount("zorvane-test", mountPoint.c_str(), "tmpfs", MS_NOSUID | MS_NODEV,
              "size=64k,mode=0700") != 0) {
        GTEST_SKIP() << "cannot mount a tmpfs here (" << std::strerror(errno) << ")";
    }
    struct Unmount {
        std::string path;
        ~Unmount() { umount2(path.c_str(), MNT_DETACH); }
    } unmount{mountPoint};

    ScoreFile file(mountPoint);
    const std::string filler = mountPoint + "/filler";
    const std::string page(4096, 'f');
    int failures = 0;
    for (int games = 0; games <= 10; ++games) {
        SCOPED_TRACE(games);
        unlink(filler.c_str());
        ScoreTable table;
        int place;
        std::string warning, error;
        if (games > 0) {
            ASSERT_TRUE(file.add(game(games * 10), &table, &place, &warning, &error)) << error;
        }
        const std::string before = readBytes(file.path);
        // Fill every page that is left.
        FILE* fill = std::fopen(filler.c_str(), "w");
        ASSERT_NE(fill, nullptr);
        std::setvbuf(fill, nullptr, _IONBF, 0);
        while (std::fwrite(page.data(), 1, page.size(), fill) == page.size()) {
        }
        std::fclose(fill);

        for (int attempt = 0; attempt < 5; ++attempt) {
            EXPECT_FALSE(file.add(game(1000 + attempt), &table, &place, &warning, &error));
            EXPECT_NE(error.find("No space left on device"), std::string::npos) << error;
            EXPECT_NE(error.find(file.path), std::string::npos) << error;
            EXPECT_EQ(readBytes(file.path), before);
            ++failures;
        }
        std::vector<std::string> names = namesIn(mountPoint);
        names.erase(std::remove(names.begin(), names.end(), "filler"), names.end());
        const std::vector<std::string> expected =
            games > 0 ? std::vector<std::string>{"scores", "scores.lock"}
                      : std::vector<std::string>{"scores.lock"};
        EXPECT_EQ(names, expected);
    }
    // One page free again: the new table is written complete.
    ASSERT_EQ(truncate(filler.c_str(), static_cast<off_t>(std::filesystem::file_size(filler)) -
                                           static_cast<off_t>(page.size())),
              0);
    ScoreTable table;
    int place;
    std::string warning, error;
    ASSERT_TRUE(file.add(game(5000), &table, &place, &warning, &error)) << error;
    ASSERT_TRUE(file.load(&table, &warning));
    EXPECT_EQ(table.best(), 5000);
    std::printf("%d writes refused by a full disk, each leaving the old table intact\n", failures);
}

}  // namespace
