// The browser's front end: the same session as the desktop's, driven by the page. Each display
// frame (requestAnimationFrame) runs the ticks the fixed 60 Hz step owes, the keys that came in
// routed before the first of them, then plays the sounds, copies the frame with the session over
// it into the page's canvas (ImageData) and keeps what was saved in the browser's storage. The
// page (index.html, page.js) scales the canvas, goes full screen, starts the sound and shows a
// fatal error in place of the game. With ?replay=NAME in the address the page plays that
// recording instead (page.js fetches it to /replay) and says whether it matched.
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/data_folder.h"
#include "records/replay.h"
#include "session/name_entry.h"
#include "session/session.h"
#include "web/browser_keys.h"
#include "web/browser_sound.h"
#include "web/fixed_step.h"
#include "web/gamepad_keys.h"

// The page's side (page.js).
EM_JS(void, pageShowFrame, (const uint8_t* rgba, int width, int height), {
    Module.zorvanePage.showFrame(HEAPU8.subarray(rgba, rgba + width * height * 4), width, height);
});
EM_JS(void, pageKeepFolder, (const char* path),
      { Module.zorvanePage.keepFolder(UTF8ToString(path)); });
EM_JS(void, pageKeepSetting, (const char* key, const char* value),
      { Module.zorvanePage.keepSetting(UTF8ToString(key), UTF8ToString(value)); });
EM_JS(int, pageSetting, (const char* key, char* value, int capacity), {
    const text = Module.zorvanePage.setting(UTF8ToString(key));
    if (!text) return 0;
    stringToUTF8(text, value, capacity);
    return 1;
});
EM_JS(void, pageReplayEnded, (int matched, int divergedAt, int frames),
      { Module.zorvanePage.replayEnded(matched, divergedAt, frames); });
// What the screen shows, for the page's figures and its test: 0 title, 1 play, 2 "Game Over".
EM_JS(void, pageState, (int phase, double shipX, bool paused, bool muted),
      { Module.zorvanePage.state(phase, shipX, paused, muted); });
EM_JS(void, pageFrameTimes, (double tickMs, double copyMs),
      { Module.zorvanePage.frameTimes(tickMs, copyMs); });

namespace {

// Where the page keeps the score table (saved to the browser's storage by page.js) and where it
// puts a recording to show.
constexpr char scoresFolder[] = "/data";
constexpr char replayPath[] = "/replay";
constexpr int settingCapacity = 32;

struct Page {
    Session* session = nullptr;
    bool replaying = false;
    FixedStep clock;
    BrowserSound sound;
    GamepadKeys gamepads;
    // Input that came in since the last tick, routed before the next one.
    std::vector<InputEvent> input;
    // The frame with the session drawn over it, then turned into the canvas's bytes in place.
    std::vector<uint32_t> frame;
    // The score file as last seen, to keep it whenever it changes.
    bool scoresExist = false;
    ino_t scoresNode = 0;
    time_t scoresTime = 0;
    off_t scoresSize = 0;
    bool keptMuted = false;
    std::string keptDifficulty;
    std::string keptName;  // the name last entered on the score table
    bool replayReported = false;
};

Page page;

// The canvas wants red, green, blue, alpha bytes; the frame's words are 0xAARRGGBB, which a
// little-endian machine keeps as blue, green, red, alpha. Opaque, as the window is.
void toCanvasBytes(uint32_t* pixels, size_t count) {
    constexpr uint32_t opaque = 0xFF000000u, green = 0x0000FF00u, low = 0xFFu;
    for (size_t i = 0; i < count; ++i) {
        const uint32_t word = pixels[i];
        pixels[i] = opaque | (word & green) | ((word >> 16) & low) | ((word & low) << 16);
    }
}

void showFrame(Session& session) {
    const Canvas& screen = *session.frame().screen;
    for (int32_t y = 0; y < screen.height; ++y) {
        const uint32_t* from = screen.pixels + static_cast<size_t>(y) * screen.pitch;
        std::copy(from, from + screen.width,
                  page.frame.data() + static_cast<size_t>(y) * screen.width);
    }
    session.draw(page.frame.data(), screen.width, screen.height, screen.width);
    toCanvasBytes(page.frame.data(), page.frame.size());
    pageShowFrame(reinterpret_cast<const uint8_t*>(page.frame.data()), screen.width, screen.height);
}

// The score table is written atomically (a new file renamed over the old), so a change shows as
// a new file, a new time or a new size. The first look only notes the file as the page found it.
void keepScoresWhenSaved(const Session& session, bool firstLook = false) {
    const std::string path = session.scoresPath();
    if (path.empty()) return;
    struct stat info {};
    const bool exists = stat(path.c_str(), &info) == 0;
    const bool changed = exists != page.scoresExist || info.st_ino != page.scoresNode ||
                         info.st_mtime != page.scoresTime || info.st_size != page.scoresSize;
    page.scoresExist = exists;
    page.scoresNode = info.st_ino;
    page.scoresTime = info.st_mtime;
    page.scoresSize = info.st_size;
    if (changed && !firstLook) pageKeepFolder(scoresFolder);
}

void keepSettingsWhenChanged(const LastingChoices& choices) {
    if (page.replaying) return;
    if (choices.muted != page.keptMuted) {
        page.keptMuted = choices.muted;
        pageKeepSetting("muted", choices.muted ? "true" : "false");
    }
    if (!choices.playerName.empty() && choices.playerName != page.keptName) {
        page.keptName = choices.playerName;
        pageKeepSetting("player_name", page.keptName.c_str());
    }
    if (!choices.difficulty.empty() && page.keptDifficulty != choices.difficulty) {
        page.keptDifficulty = choices.difficulty;
        pageKeepSetting("difficulty", page.keptDifficulty.c_str());
    }
}

void routeInput(Session& session) {
    for (const InputEvent& event : page.input) session.input(event);
    page.input.clear();
}

void readGamepads() {
    if (page.replaying || emscripten_sample_gamepad_data() != EMSCRIPTEN_RESULT_SUCCESS) return;
    uint64_t held = 0;
    for (int i = 0, count = emscripten_get_num_gamepads(); i < count; ++i) {
        EmscriptenGamepadEvent pad;
        if (emscripten_get_gamepad_status(i, &pad) != EMSCRIPTEN_RESULT_SUCCESS || !pad.connected) {
            continue;
        }
        bool pressed[GamepadKeys::standardButtons] = {};
        for (int b = 0; b < pad.numButtons && b < GamepadKeys::standardButtons; ++b) {
            pressed[b] = pad.digitalButton[b] != 0;
        }
        held |= GamepadKeys::buttonsOf(pressed, pad.numButtons, pad.numAxes > 0 ? pad.axis[0] : 0.0,
                                       pad.numAxes > 1 ? pad.axis[1] : 0.0);
    }
    page.gamepads.poll(held);
    for (int i = 0; i < page.gamepads.count; ++i) {
        const GamepadKeys::ButtonChange& change = page.gamepads.changes[i];
        page.input.push_back(change.down ? InputEvent::padDown(change.button)
                                         : InputEvent::padUp(change.button));
    }
}

EM_BOOL onFrame(double nowMs, void*) {
    Session& session = *page.session;
    readGamepads();
    const double tickStart = emscripten_get_now();
    const int32_t ticks = page.clock.ticksForFrame(nowMs);
    for (int32_t i = 0; i < ticks && !session.frame().finished; ++i) {
        routeInput(session);
        const SessionFrame& frame = session.step(page.clock.nextTickCount());
        page.sound.playFrame(frame.muted, frame.paused, *frame.events, frame.music);
    }
    const double copyStart = emscripten_get_now();
    showFrame(session);
    const double copyEnd = emscripten_get_now();
    if (ticks > 0) pageFrameTimes(copyStart - tickStart, copyEnd - copyStart);
    const SessionFrame& frame = session.frame();
    keepScoresWhenSaved(session);
    keepSettingsWhenChanged(frame.choices);
    pageState(static_cast<int>(frame.shownPhase), frame.shipX, frame.paused, frame.muted);
    if (frame.finished && !page.replayReported) {
        page.replayReported = true;
        pageReplayEnded(frame.divergedAt == 0, static_cast<int>(frame.divergedAt),
                        static_cast<int>(frame.replayFrames));
    }
    return EM_TRUE;
}

EM_BOOL onKey(int eventType, const EmscriptenKeyboardEvent* event, void*) {
    const int32_t scancode = browserScancode(event->code);
    // Keys the program does not know are the browser's (and F11, full screen, the page's).
    if (scancode == 0) return EM_FALSE;
    page.input.push_back(eventType == EMSCRIPTEN_EVENT_KEYDOWN
                             ? InputEvent::keyDown(scancode, event->repeat != 0)
                             : InputEvent::keyUp(scancode));
    return EM_TRUE;
}

EM_BOOL onBlur(int, const EmscriptenFocusEvent*, void*) {
    page.input.push_back(InputEvent::focusLost());
    return EM_FALSE;
}

bool settingIs(const char* key, const char* value) {
    char text[settingCapacity];
    return pageSetting(key, text, sizeof text) && std::string(text) == value;
}

}  // namespace

int main() {
    // Pictures from the page's packed files.
    findDataFolder();
    static Replay replay;
    struct stat info;
    page.replaying = stat(replayPath, &info) == 0;
    std::string error;
    if (page.replaying && !readReplayFile(replayPath, &replay, &error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    SessionSetup setup;
    char difficulty[settingCapacity];
    if (pageSetting("difficulty", difficulty, sizeof difficulty)) {
        difficultyFromName(difficulty, &setup.difficulty);
    }
    page.keptMuted = settingIs("muted", "true");
    setup.muted = page.keptMuted;
    setup.shown = page.replaying ? &replay : nullptr;
    setup.counterFrequency = FixedStep::counterFrequency;
    // The page cannot end itself, and its window, volumes and scaling are not yet the game's to
    // change: those lines are not shown.
    setup.capabilities.bindPadButtons = true;
    setup.keyName = browserKeyName;
    char name[settingCapacity];
    if (pageSetting("player_name", name, sizeof name)) setup.playerName = NameEntry::fitted(name);
    page.keptName = setup.playerName;
    static Session session(setup);
    if (!session.ready()) {
        std::fprintf(stderr, "Cannot allocate the screen\n");
        return 1;
    }
    page.session = &session;
    page.keptDifficulty = session.frame().choices.difficulty;
    page.frame.resize(static_cast<size_t>(ProgramGame::screenWidth) * ProgramGame::screenHeight);
    session.openScores(scoresFolder);
    session.loadDemonstration();
    keepScoresWhenSaved(session, true);
    // The folder as opening the table left it: a damaged table moved aside is kept so too.
    if (!page.replaying) pageKeepFolder(scoresFolder);
    std::printf("application started.\n");

    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, onKey);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, onKey);
    emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, onBlur);
    emscripten_request_animation_frame_loop(onFrame, nullptr);
    return 0;
}

// The page's music callback: the next count samples, mono.
extern "C" EMSCRIPTEN_KEEPALIVE const float* zorvaneMusicFill(int count) {
    return page.sound.musicFill(count);
}
