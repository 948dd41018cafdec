// A recording kept on disk as it is played: what the file holds after each second, that a file
// cut at any byte reads to its last whole frame, that a clean end writes the very file a whole
// recording makes, that a pace chosen later is in the file, and the paths it refuses at once.
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>

#include <string>

#include "records/replay.h"
#include "session/run/recording_file.h"
#include "tests/support/image_files.h"

namespace {

// A recording of the given number of frames with a key event on every seventh and a checksum
// after every 60th, as GameRun makes them.
void play(Replay& recording, RecordingFile* file, size_t frameCount) {
    for (size_t f = recording.frames.size(); f < frameCount; ++f) {
        ASSERT_TRUE(recording.addFrame(1000.0f / 60.0f + static_cast<float>(f % 3)));
        if ((f + 1) % Replay::checksumInterval == 0) recording.checksums.push_back(f * 977);
        if (f % 7 == 0) {
            ASSERT_TRUE(recording.addKeyEvent(f % 2 == 0, 44));
        }
        if (file != nullptr) file->update(recording);
    }
}

Replay freshRecording() {
    Replay recording;
    recording.programVersion = "test";
    recording.seed = 1;
    recording.pace = 0.15f;
    return recording;
}

// A recording file made in a scratch folder, and what it holds read back.
struct RecordingFileTest : testing::Test {
    ScratchFolder scratch;
    const std::string path = scratch.path("game.replay");
    Replay recording = freshRecording();
    RecordingFile file;
    std::string error;

    void SetUp() override { ASSERT_TRUE(file.create(path, recording, &error)) << error; }
    Replay onDisk() {
        Replay read;
        EXPECT_TRUE(read.parse(readBytes(path), &error)) << error;
        return read;
    }
};

TEST_F(RecordingFileTest, TheFileHoldsEverySecondPlayedAndAWholeRecordingAtTheEnd) {
    Replay read = onDisk();
    EXPECT_TRUE(read.cutShort);
    EXPECT_EQ(read.frames.size(), 0u);

    play(recording, &file, 250);
    read = onDisk();
    EXPECT_TRUE(read.cutShort);
    // Written a second at a time, the newest frame always left for its events to come.
    EXPECT_EQ(read.frames.size(), 240u);
    Replay expected = recording;
    expected.truncate(240);
    EXPECT_EQ(read.serialise(), expected.serialise());

    ASSERT_TRUE(file.finish(recording, &error)) << error;
    EXPECT_EQ(readBytes(path), recording.serialise());
    EXPECT_FALSE(onDisk().cutShort);
}

// However the program died, the file reads to the last frame whole in it, checksum included.
TEST_F(RecordingFileTest, AFileCutAtAnyByteReadsToItsLastWholeFrame) {
    play(recording, &file, 130);
    const std::string bytes = readBytes(path);
    const size_t header = recording.serialiseHeader(0).size();
    size_t lastFrames = 0;
    for (size_t length = header; length <= bytes.size(); ++length) {
        Replay read;
        ASSERT_TRUE(read.parse(bytes.substr(0, length), &error)) << length << ": " << error;
        ASSERT_TRUE(read.cutShort);
        ASSERT_GE(read.frames.size(), lastFrames) << length;
        lastFrames = read.frames.size();
        Replay expected = recording;
        expected.truncate(read.frames.size());
        ASSERT_EQ(read.serialise(), expected.serialise()) << length;
        // A frame is kept only with its checksum.
        ASSERT_EQ(read.checksums.size(), read.frames.size() / Replay::checksumInterval);
    }
    EXPECT_EQ(lastFrames, 120u);
    // Cut inside the header, it is no replay at all.
    Replay read;
    EXPECT_FALSE(read.parse(bytes.substr(0, header - 1), &error));
}

TEST_F(RecordingFileTest, APaceChosenAfterTheStartIsTheFilesPace) {
    play(recording, &file, 70);
    recording.pace = 0.3f;
    play(recording, &file, 200);
    const Replay read = onDisk();
    EXPECT_EQ(read.pace, 0.3f);
    EXPECT_EQ(read.frames.size(), 180u);
}

TEST(RecordingFilePathTest, APathThatCannotBeWrittenIsRefusedWithNothingLeftBehind) {
    ScratchFolder scratch;
    const std::string folder = scratch.path("folder");
    ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
    const std::string paths[] = {folder, scratch.path("missing/game.replay")};
    for (const std::string& path : paths) {
        RecordingFile file;
        std::string error;
        EXPECT_FALSE(file.create(path, freshRecording(), &error)) << path;
        EXPECT_NE(error.find(path), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
    // Neither the folder nor the scratch folder holds anything new.
    int entries = 0;
    for (const char* where : {folder.c_str(), scratch.root.c_str()}) {
        DIR* dir = opendir(where);
        ASSERT_NE(dir, nullptr);
        while (const dirent* entry = readdir(dir)) {
            if (entry->d_name[0] != '.' ||
                std::string(entry->d_name).find("tmp") != std::string::npos) {
                ++entries;
            }
        }
        closedir(dir);
    }
    EXPECT_EQ(entries, 1) << "only the folder itself";
}

}  // namespace
