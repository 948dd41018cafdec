// The browser's front end: the same session as the desktop's, driven by the page. Each display
// frame (requestAnimationFrame) runs the ticks the fixed 60 Hz step owes, the keys that came in
// routed before the first of them, then plays the sounds, hands the frame with the session over
// it to the page (drawn through WebGL, or a 2D canvas's ImageData where WebGL is missing),
// applies the options (the volumes to the mix, full screen and the scaling through the page) and
// keeps what was saved and chosen in the browser's storage. The page (index.html, page.js) scales
// the canvas, goes full screen, starts the sound and shows a fatal error in place of the game. With
// ?replay=NAME in the address the page plays that recording instead (page.js fetches it to /replay)
// and says whether it matched. Served by a score server, the page sends each finished game there
// while "send scores" is on, and fetches the world boards the session asks for (page.js and
// score_sending.js); their answers come back through the exported functions at the end.
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/data_folder.h"
#include "records/replay.h"
#include "session/menus/name_entry.h"
#include "session/session.h"
#include "web/browser_keys.h"
#include "web/browser_sound.h"
#include "web/fixed_step.h"
#include "web/gamepad_keys.h"
#include "web/world_board_builder.h"

// The page's side (page.js).
EM_JS(void, pageShowFrame, (const uint8_t* bytes, int width, int height), {
    Module.zorvanePage.showFrame(HEAPU8.subarray(bytes, bytes + width * height * 4), width, height);
});
// True when the page shows the frame's words as they are (blue, green, red, alpha bytes: WebGL,
// whose shader reorders them), false when it wants red, green, blue, alpha bytes (a 2D canvas).
EM_JS(bool, pageTakesFrameWords, (), { return Module.zorvanePage.takesFrameWords(); });
EM_JS(void, pageKeepFolder, (const char* path),
      { Module.zorvanePage.keepFolder(UTF8ToString(path)); });
EM_JS(void, pageKeepSetting, (const char* key, const char* value),
      { Module.zorvanePage.keepSetting(UTF8ToString(key), UTF8ToString(value)); });
// 1 with the setting in value, 0 when none is kept, -1 when the one kept is too long to be one.
EM_JS(int, pageSetting, (const char* key, char* value, int capacity), {
    const text = Module.zorvanePage.setting(UTF8ToString(key));
    if (text == null) return 0;
    if (lengthBytesUTF8(text) >= capacity) return -1;
    stringToUTF8(text, value, capacity);
    return 1;
});
EM_JS(void, pageSettingIgnored, (const char* key), {
    console.warn('Ignored the setting ' + UTF8ToString(key) + ' kept in this browser: it is' +
                 ' not one the game can use');
});
// The options the page applies itself: full screen and the canvas's scaling; and the volumes
// applied to the mix, for the page's figures.
EM_JS(void, pageSetFullScreen, (bool on), { Module.zorvanePage.setFullScreen(on); });
EM_JS(void, pageSetScaling, (bool integerScale, bool smooth),
      { Module.zorvanePage.setScaling(integerScale, smooth); });
EM_JS(void, pageVolumes, (double effects, double music),
      { Module.zorvanePage.volumes(effects, music); });
// The session's options as kept, for the page's figures (the bindings as kept: codes by action).
EM_JS(void, pageOptions,
      (bool classic, int volume, int musicVolume, bool integerScale, bool smooth,
       bool fireWhileHeld, bool sendScores, const char* keys, const char* pad),
      {
          Module.zorvanePage.options(classic, volume, musicVolume, integerScale, smooth,
                                     fireWhileHeld, sendScores, UTF8ToString(keys),
                                     UTF8ToString(pad));
      });
EM_JS(void, pageReplayEnded, (int matched, int divergedAt, int frames),
      { Module.zorvanePage.replayEnded(matched, divergedAt, frames); });
// What the screen shows, for the page's figures and its test: 0 title, 1 play, 2 "Game Over";
// and what the session is doing (its mode's name).
EM_JS(void, pageState, (int phase, double shipX, bool paused, bool muted, const char* mode),
      { Module.zorvanePage.state(phase, shipX, paused, muted, UTF8ToString(mode)); });
// The score server: whether one serves the page (decided before main runs), sending on or off, a
// finished game handed out (its recording's bytes, copied at once), a board the session wants.
EM_JS(bool, pageServedByScoreServer, (), { return Module.zorvanePage.servedByScoreServer(); });
EM_JS(void, pageSendScores, (bool on), { Module.zorvanePage.sendScores(on); });
EM_JS(void, pageSendGame, (const char* name, const char* bytes, int size),
      { Module.zorvanePage.sendGame(UTF8ToString(name), HEAPU8.slice(bytes, bytes + size)); });
EM_JS(void, pageFetchBoard, (const char* board),
      { Module.zorvanePage.fetchBoard(UTF8ToString(board)); });
EM_JS(void, pageFrameTimes, (double tickMs, double copyMs),
      { Module.zorvanePage.frameTimes(tickMs, copyMs); });

namespace {

// Where the page keeps the score table (saved to the browser's storage by page.js) and where it
// puts a recording to show.
constexpr char scoresFolder[] = "/data";
constexpr char replayPath[] = "/replay";
constexpr int settingCapacity = 32;
// The filter's names, as the desktop's settings write them.
constexpr char sharpFilter[] = "nearest";
constexpr char smoothFilter[] = "smooth";
// Each setting's key in the browser's storage, as the desktop's settings name it. Full screen is
// not kept: a page cannot go full screen without the player's key or click, so after a reload it
// starts in its window.
constexpr char classicKey[] = "classic";
constexpr char volumeKey[] = "volume";
constexpr char musicVolumeKey[] = "music_volume";
constexpr char integerScaleKey[] = "integer_scale";
constexpr char filterKey[] = "filter";
constexpr char fireWhileHeldKey[] = "fire_while_held";
constexpr char keysKey[] = "keys";
constexpr char padKey[] = "pad";
constexpr char sendScoresKey[] = "send_scores";

struct Page {
    Session* session = nullptr;
    bool replaying = false;
    FixedStep clock;
    BrowserSound sound;
    GamepadKeys gamepads;
    // Input that came in since the last tick, routed before the next one.
    std::vector<InputEvent> input;
    // The frame with the session drawn over it, then turned into the canvas's bytes in place
    // where the page wants them so.
    std::vector<uint32_t> frame;
    bool canvasBytes = true;
    // The score file as last seen, to keep it whenever it changes.
    bool scoresExist = false;
    ino_t scoresNode = 0;
    time_t scoresTime = 0;
    off_t scoresSize = 0;
    bool keptMuted = false;
    PlayerOptions keptOptions;     // as the browser's storage has them
    PlayerOptions appliedOptions;  // as the page and the sound were last told them
    bool fullScreenShown = false;  // as the page last said
    std::string keptDifficulty;
    std::string keptName;  // the name last entered on the score table
    bool replayReported = false;
    bool canSend = false;  // served by a score server, and not showing a recording
    bool sending = false;  // as the page was last told
    WorldBoardBuilder arrivingBoard;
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
    if (page.canvasBytes) toCanvasBytes(page.frame.data(), page.frame.size());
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

const char* flagText(bool on) {
    return on ? "true" : "false";
}

// A binding table as kept: each action's code in the actions' order, separated by commas.
std::string bindingsText(const InputBindings& bindings) {
    std::string text;
    for (size_t i = 0; i < inputActionCount; ++i) {
        if (i > 0) text += ',';
        text += std::to_string(bindings.codes[i]);
    }
    return text;
}

void showOptions(const PlayerOptions& options) {
    pageOptions(options.classic, options.volume, options.musicVolume, options.integerScale,
                options.smooth, options.fireWhileHeld, options.sendScores,
                bindingsText(options.keys).c_str(), bindingsText(options.pad).c_str());
}

void keepOptionsWhenChanged(const PlayerOptions& now) {
    PlayerOptions& kept = page.keptOptions;
    const bool changed =
        now.classic != kept.classic || now.volume != kept.volume ||
        now.musicVolume != kept.musicVolume || now.integerScale != kept.integerScale ||
        now.smooth != kept.smooth || now.fireWhileHeld != kept.fireWhileHeld ||
        now.sendScores != kept.sendScores || now.keys != kept.keys || now.pad != kept.pad;
    if (!changed) return;
    showOptions(now);
    if (now.classic != kept.classic) pageKeepSetting(classicKey, flagText(now.classic));
    if (now.volume != kept.volume) {
        pageKeepSetting(volumeKey, std::to_string(now.volume).c_str());
    }
    if (now.musicVolume != kept.musicVolume) {
        pageKeepSetting(musicVolumeKey, std::to_string(now.musicVolume).c_str());
    }
    if (now.integerScale != kept.integerScale) {
        pageKeepSetting(integerScaleKey, flagText(now.integerScale));
    }
    if (now.smooth != kept.smooth) {
        pageKeepSetting(filterKey, now.smooth ? smoothFilter : sharpFilter);
    }
    if (now.fireWhileHeld != kept.fireWhileHeld) {
        pageKeepSetting(fireWhileHeldKey, flagText(now.fireWhileHeld));
    }
    if (now.sendScores != kept.sendScores) {
        pageKeepSetting(sendScoresKey, flagText(now.sendScores));
    }
    if (now.keys != kept.keys) pageKeepSetting(keysKey, bindingsText(now.keys).c_str());
    if (now.pad != kept.pad) pageKeepSetting(padKey, bindingsText(now.pad).c_str());
    kept = now;
}

// Applies what changed of the options the page honours: the volumes to the mix, full screen and
// the scaling to the page.
void applyOptions(const PlayerOptions& wanted) {
    PlayerOptions& applied = page.appliedOptions;
    if (wanted.volume != applied.volume || wanted.musicVolume != applied.musicVolume) {
        page.sound.setVolumes(wanted.volume, wanted.musicVolume);
        pageVolumes(page.sound.effectsVolume, page.sound.musicVolume);
    }
    // A change the page itself made (zorvaneFullScreenNow) reaches the option too: only the
    // player's choice in the menu goes to the page.
    if (wanted.fullScreen != applied.fullScreen && wanted.fullScreen != page.fullScreenShown) {
        pageSetFullScreen(wanted.fullScreen);
    }
    if (wanted.integerScale != applied.integerScale || wanted.smooth != applied.smooth) {
        pageSetScaling(wanted.integerScale, wanted.smooth);
    }
    applied = wanted;
}

void keepSettingsWhenChanged(const LastingChoices& choices) {
    if (page.replaying) return;
    keepOptionsWhenChanged(choices.options);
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

// What a step hands the page for the score server: a finished game to send, the boards to fetch.
// Each step's, as the game is good only until the next.
void handOutToServer(const SessionFrame& frame) {
    if (frame.finishedGame != nullptr) {
        const std::string bytes = frame.finishedGame->serialise();
        pageSendGame(frame.finishedGameName.c_str(), bytes.data(), static_cast<int>(bytes.size()));
    }
    for (const std::string& board : frame.boardsWanted) pageFetchBoard(board.c_str());
}

void followSending(const PlayerOptions& options) {
    if (!page.canSend || options.sendScores == page.sending) return;
    page.sending = options.sendScores;
    pageSendScores(page.sending);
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
        followSending(frame.choices.options);
        handOutToServer(frame);
    }
    const double copyStart = emscripten_get_now();
    showFrame(session);
    const double copyEnd = emscripten_get_now();
    if (ticks > 0) pageFrameTimes(copyStart - tickStart, copyEnd - copyStart);
    const SessionFrame& frame = session.frame();
    keepScoresWhenSaved(session);
    applyOptions(frame.choices.options);
    keepSettingsWhenChanged(frame.choices);
    pageState(static_cast<int>(frame.shownPhase), frame.shipX, frame.paused, frame.muted,
              sessionModeName(frame.mode));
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

// The settings kept in the browser's storage, read back as untrusted: a value that is not one
// the game can use is ignored (the default kept) with one warning on the console.
class StoredSettings {
public:
    // The setting's text into *text; false when none is kept or it was ignored.
    bool text(const char* key, std::string* text) {
        char value[settingCapacity];
        const int found = pageSetting(key, value, sizeof value);
        if (found < 0) ignored(key);
        if (found <= 0) return false;
        *text = value;
        return true;
    }

    void flag(const char* key, bool* on) {
        std::string value;
        if (!text(key, &value)) return;
        if (value == "true" || value == "false") {
            *on = value == "true";
        } else {
            ignored(key);
        }
    }

    void volume(const char* key, int32_t* level) {
        std::string value;
        if (!text(key, &value)) return;
        int32_t read = 0;
        if (number(value, 0, PlayerOptions::volumeLimit, &read)) {
            *level = read;
        } else {
            ignored(key);
        }
    }

    void filter(bool* smooth) {
        std::string value;
        if (!text(filterKey, &value)) return;
        if (value == smoothFilter || value == sharpFilter) {
            *smooth = value == smoothFilter;
        } else {
            ignored(filterKey);
        }
    }

    // A binding table: one code for each action, each one the page can give (a key it knows and
    // the program does not keep for itself, or a pad's input), or unbound; no code twice.
    void bindings(const char* key, bool pad, InputBindings* bindings) {
        std::string value;
        if (!text(key, &value)) return;
        InputBindings read = *bindings;
        size_t at = 0;
        for (size_t i = 0; i < inputActionCount; ++i) {
            const size_t end = i + 1 < inputActionCount ? value.find(',', at) : value.size();
            int32_t code = 0;
            if (end == std::string::npos ||
                !number(value.substr(at, end - at), InputBindings::unbound, largestCode, &code) ||
                !canBind(code, pad)) {
                ignored(key);
                return;
            }
            for (size_t j = 0; j < i; ++j) {
                if (code != InputBindings::unbound && read.codes[j] == code) {
                    ignored(key);
                    return;
                }
            }
            read.codes[i] = code;
            at = end + 1;
        }
        *bindings = read;
    }

private:
    static constexpr int32_t largestCode = 9999;  // past every key's and pad input's code

    static bool number(const std::string& text, int32_t low, int32_t high, int32_t* value) {
        constexpr size_t maxDigits = 4;
        const bool negative = !text.empty() && text[0] == '-';
        const std::string digits = negative ? text.substr(1) : text;
        if (digits.empty() || digits.size() > maxDigits ||
            digits.find_first_not_of("0123456789") != std::string::npos) {
            return false;
        }
        const int32_t read = (negative ? -1 : 1) * std::stoi(digits);
        if (read < low || read > high) return false;
        *value = read;
        return true;
    }

    static bool canBind(int32_t code, bool pad) {
        if (code == InputBindings::unbound) return true;
        if (pad) return code >= 0 && code < padInputLimit;
        return browserKeyName(code) != nullptr && !InputBindings::isReservedKey(code);
    }

    static void ignored(const char* key) { pageSettingIgnored(key); }
};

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
    StoredSettings stored;
    std::string difficulty;
    if (stored.text("difficulty", &difficulty) &&
        !difficultyFromName(difficulty.c_str(), &setup.difficulty)) {
        pageSettingIgnored("difficulty");
    }
    stored.flag("muted", &setup.muted);
    page.keptMuted = setup.muted;
    PlayerOptions& options = setup.options;
    stored.flag(classicKey, &options.classic);
    stored.volume(volumeKey, &options.volume);
    stored.volume(musicVolumeKey, &options.musicVolume);
    stored.flag(integerScaleKey, &options.integerScale);
    stored.filter(&options.smooth);
    stored.flag(fireWhileHeldKey, &options.fireWhileHeld);
    stored.flag(sendScoresKey, &options.sendScores);
    stored.bindings(keysKey, false, &options.keys);
    stored.bindings(padKey, true, &options.pad);
    page.keptOptions = options;
    // Applied at the first frame, from the defaults the page starts with.
    page.appliedOptions = PlayerOptions();
    setup.shown = page.replaying ? &replay : nullptr;
    setup.counterFrequency = FixedStep::counterFrequency;
    setup.version = ZORVANE_VERSION;
    // The page cannot end itself: there is no "Quit".
    setup.capabilities.fullScreen = true;
    setup.capabilities.scaleWindow = true;
    setup.capabilities.setVolumes = true;
    setup.capabilities.bindPadButtons = true;
    // Sending needs the page's own score server; the world scores screen says when there is none.
    page.canSend = !page.replaying && pageServedByScoreServer();
    setup.capabilities.sendScores = page.canSend;
    setup.capabilities.worldScores = true;
    setup.keyName = browserKeyName;
    std::string name;
    // Only a name the score table could hold, as the name entry leaves it.
    if (stored.text("player_name", &name)) {
        if (NameEntry::fitted(name) == name) {
            setup.playerName = name;
        } else {
            pageSettingIgnored("player_name");
        }
    }
    page.keptName = setup.playerName;
    static Session session(setup);
    if (!session.ready()) {
        std::fprintf(stderr, "Cannot allocate the screen\n");
        return 1;
    }
    page.session = &session;
    page.keptDifficulty = session.frame().choices.difficulty;
    showOptions(session.frame().choices.options);
    page.frame.resize(static_cast<size_t>(ProgramGame::screenWidth) * ProgramGame::screenHeight);
    page.canvasBytes = !pageTakesFrameWords();
    session.openScores(scoresFolder);
    session.loadDemonstration();
    keepScoresWhenSaved(session, true);
    // The folder as opening the table left it: a damaged table moved aside is kept so too.
    if (!page.replaying) pageKeepFolder(scoresFolder);
    // What the outbox holds from earlier visits goes now, when sending is on.
    followSending(setup.options);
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

// The page went in or out of full screen by itself (the player's F11, Escape or button), or could
// not go: the option follows the page.
extern "C" EMSCRIPTEN_KEEPALIVE void zorvaneFullScreenNow(int on) {
    if (page.session == nullptr) return;
    page.fullScreenShown = on != 0;
    page.input.push_back(InputEvent::fullScreenSet(on != 0));
}

// The page's answers from the score server (page.js), between frames. A board comes as its start,
// each entry (mine: the player's own) and its end; the values were read from the server's JSON.
extern "C" EMSCRIPTEN_KEEPALIVE void zorvaneBoardStart(const char* name, int state, double count) {
    page.arrivingBoard.start(name, state, count);
}

extern "C" EMSCRIPTEN_KEEPALIVE void zorvaneBoardEntry(int mine, double rank, const char* name,
                                                       double score, int wave) {
    page.arrivingBoard.add(mine != 0, rank, name, score, wave);
}

extern "C" EMSCRIPTEN_KEEPALIVE void zorvaneBoardShow() {
    const WorldBoard board = page.arrivingBoard.finish();
    if (page.session != nullptr) page.session->showBoard(board);
}

// The server's entry for a game sent (its 201 or 200 answer).
extern "C" EMSCRIPTEN_KEEPALIVE void zorvaneWorldRank(const char* board, double rank,
                                                      const char* name, double score, int wave) {
    WorldEntry entry;
    if (page.session == nullptr || board == nullptr ||
        strnlen(board, WorldBoardBuilder::maxBoardNameLength + 1) >
            WorldBoardBuilder::maxBoardNameLength ||
        !WorldBoardBuilder::entry(rank, name, score, wave, &entry)) {
        return;
    }
    page.session->showWorldRank(board, entry);
}
