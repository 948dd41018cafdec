/*
 * Checks a submitted recording in two stages. checkRecordingHeader reads the fixed header fields
 * through HeaderReader and rejects bodies that are oversized, have no magic, carry an unknown
 * version, are truncated, unfinished or overlong, or have an unknown pace, all before any frame is
 * parsed. verifyRecording runs that check, parses the whole replay and plays it through a headless
 * ProgramGame and GameRun until the frames end or a checksum diverges. It fills VerifiedGame only
 * for a single finished game. prepareVerifying plays one frame on the calling thread before
 * verifying starts on several threads.
 */
#include "server/recording_check.h"

#include <cstring>
#include <type_traits>
#include <utility>

#include "game/game.h"
#include "game/player_ship.h"
#include "records/replay.h"
#include "session/run/game_run.h"
#include "session/run/program_game.h"
#include "session/run/replay_player.h"
#include "session/run/screen_phase.h"

namespace {

// The eight bytes every recording starts with; the array's terminating zero is not compared.
constexpr char magic[] = "ZORVREPL";
constexpr size_t magicLength = 8;

// Reads little-endian fields from the front of a byte string, failing past its end.
struct HeaderReader {
    // A reference, not a copy: the reader must not outlive the string.
    const std::string& bytes;
    // Offset of the next unread byte; a caller may move it forward to skip a field.
    size_t at = 0;

    bool take(void* out, size_t length) {
        // Comparing against the remainder keeps at + length from overflowing, but at must not be
        // past the end or the subtraction wraps around.
        if (bytes.size() - at < length) return false;
        std::memcpy(out, bytes.data() + at, length);
        at += length;
        return true;
    }
    template <typename T>
    bool little(T* out) {
        unsigned char raw[sizeof(T)];
        if (!take(raw, sizeof raw)) return false;
        uint64_t value = 0;
        // Builds the value from the last byte down, so raw bytes 0x34 0x12 read as 0x1234.
        for (size_t i = sizeof(T); i-- > 0;) value = value << 8 | raw[i];
        if constexpr (std::is_floating_point_v<T>) {
            // A floating field is taken as its 32-bit pattern.
            uint32_t word = static_cast<uint32_t>(value);
            std::memcpy(out, &word, sizeof word);
        } else {
            *out = static_cast<T>(value);
        }
        return true;
    }
};

bool fail(std::string* reason, std::string text) {
    *reason = std::move(text);
    return false;
}

}  // namespace

bool checkRecordingHeader(const std::string& bytes, RecordingHeader* header, Difficulty* difficulty,
                          std::string* reason) {
    // Checked before anything in the body is read.
    if (bytes.size() > maxRecordingBytes) {
        return fail(reason, "recording too large: " + std::to_string(bytes.size()) +
                                " bytes, at most " + std::to_string(maxRecordingBytes));
    }
    HeaderReader reader{bytes};
    char head[magicLength];
    uint16_t version = 0;
    uint8_t versionLength = 0;
    if (!reader.take(head, magicLength) || std::memcmp(head, magic, magicLength) != 0) {
        return fail(reason, "not a recording");
    }
    if (!reader.little(&version) || !reader.little(&versionLength)) {
        return fail(reason, "recording cut short in its header");
    }
    if (version < Replay::firstFormatVersion || version > Replay::formatVersion) {
        return fail(reason, "unknown recording version " + std::to_string(version));
    }
    // Skips the version text whose length the header gives. If that passes the end, the first test
    // below fails before take could subtract past the end. Flags exist only from flagsVersion on,
    // so older recordings keep flags 0 and read as waves off.
    reader.at += versionLength;
    uint8_t flags = 0;
    if (reader.at > bytes.size() || !reader.little(&header->seed) ||
        !reader.little(&header->pace) ||
        (version >= Replay::flagsVersion && !reader.little(&flags)) ||
        !reader.little(&header->frameCount)) {
        return fail(reason, "recording cut short in its header");
    }
    header->wavesEnabled = (flags & Replay::flagWaves) != 0;
    // This frame count marks a recording whose real count was never written.
    if (header->frameCount == Replay::openEndedFrames) {
        return fail(reason, "recording cut short: it was never finished");
    }
    if (header->frameCount > maxVerifiedFrames) {
        return fail(reason, "recording too long: " + std::to_string(header->frameCount) +
                                " frames, at most " + std::to_string(maxVerifiedFrames));
    }
    // The pace must equal a difficulty's pace exactly; the first match is taken.
    for (Difficulty candidate : allDifficulties) {
        if (difficultyPace(candidate) == header->pace) {
            *difficulty = candidate;
            return true;
        }
    }
    return fail(reason, "unknown pace " + std::to_string(header->pace));
}

bool verifyRecording(const std::string& bytes, VerifiedGame* game, std::string* reason) {
    RecordingHeader header;
    Difficulty difficulty = Difficulty::Normal;
    // The header is checked first so that large or long recordings are refused before parsing and
    // replay cost memory and time.
    if (!checkRecordingHeader(bytes, &header, &difficulty, reason)) return false;
    Replay replay;
    std::string error;
    if (!replay.parse(bytes, &error)) return fail(reason, "bad recording: " + error);

    ProgramGame program(replay.seed, replay.pace, replay.wavesEnabled);
    if (!program.ready()) return fail(reason, "no memory for the screen");
    GameRun run(&program.game, nullptr);
    ReplayPlayer player(&replay);
    int64_t games = 0;
    double durationMs = 0.0;
    // Stops at the end of the frames or at the first checksum mismatch, since divergedAt stays 0
    // until one is found.
    while (!player.finished() && player.divergedAt == 0) {
        // Sums the recorded frame deltas, read before step advances nextFrame.
        durationMs += replay.frames[player.nextFrame].deltaMs;
        player.step(run);
        // Nothing here reads the events, and clearing them each frame keeps them from accumulating
        // over a long replay.
        program.events.clear();
        // A game is counted on its first play frame, so two games started in one recording count
        // as two.
        if (run.shown == ScreenPhase::Play && run.playFrames == 1) ++games;
    }
    if (player.divergedAt != 0) {
        return fail(reason, "checksum differs at frame " + std::to_string(player.divergedAt));
    }
    const Game& played = program.game;
    if (games == 0) return fail(reason, "no game was played");
    if (games > 1) {
        return fail(reason, "holds " + std::to_string(games) + " games: one a recording");
    }
    if (phaseOf(played) != ScreenPhase::GameOver) {
        return fail(reason, "unfinished: the game had ships left");
    }
    game->seed = replay.seed;
    game->difficulty = difficulty;
    game->wavesEnabled = replay.wavesEnabled;
    game->score = played.player->score;
    game->wave = played.wave;
    // Frames is the number of recorded frames; the duration is cut to whole milliseconds.
    game->frames = static_cast<int64_t>(replay.frames.size());
    game->durationMs = static_cast<int64_t>(durationMs);
    game->secondsPlayed = run.secondsPlayed();
    return true;
}

void prepareVerifying() {
    // Uses the default seed and pace 1.0, and one zero-length tick builds what the game creates
    // once. If the game is not ready, nothing is ticked.
    ProgramGame program(ProgramGame::defaultSeed, 1.0f);
    GameRun run(&program.game, nullptr);
    if (program.ready()) run.tick(0.0f);
}
