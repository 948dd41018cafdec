// The page's sound (web/browser_sound.cpp, built here with the page's side stood in for) makes the
// very samples the desktop's player does from the same frames: the same effects for the same
// events (a wave's and an extra ship's included), the same music and its follower, the volumes,
// muting.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "app/sound/sound_player.h"
#include "audio/render_song.h"
#include "game/game_event_queue.h"
#include "web/browser_sound.h"

namespace {

constexpr int32_t rate = 48000;
constexpr int32_t samplesPerFrame = rate / 60;

}  // namespace

// The page's side, as a started Web Audio would answer.
int pageAudioRate() {
    return rate;
}
void pageAudioCountEffect() {}
void pageAudioMute(bool) {}
void pageAudioPause(bool) {}

TEST(PageSound, MakesTheDesktopsSamplesFrameForFrame) {
    // The desktop's player with no device: its mixing hook called here, one channel.
    SoundPlayer desktop;
    desktop.sampleRate = rate;
    desktop.channels = 1;
    desktop.playing = true;
    desktop.mix.start(rate);
    desktop.music.setRate(rate);
    BrowserSound page;

    const MusicCue title{1, true, Song::TitleTheme, 100, false, Song::TitleTheme, 0};
    const MusicCue play{2, true, Song::PlayTune, 100, false, Song::PlayTune, 0};
    const MusicCue fanfare{3, true, Song::WaveCleared, 100, true, Song::PlayTune, 110};
    struct Frame {
        int from;  // the frame this row starts at; it lasts until the next row's
        MusicCue music;
        bool muted;
        std::vector<GameEvent> events;
    };
    // From frame 100 on, both at the effects' volume 60 and the music's 40.
    constexpr int quieterFrom = 100;
    const std::vector<Frame> script = {
        {0, title, false, {}},
        {30, play, false, {GameEvent::GameStarted}},
        {31, play, false, {GameEvent::PlayerFired, GameEvent::AlienDived}},
        // The same effect three times in one frame, over an effect already playing.
        {40, play, false, {GameEvent::AlienHit, GameEvent::AlienHit, GameEvent::AlienHit}},
        {41, play, false, {GameEvent::AlienFired, GameEvent::ShipHit}},
        {60, fanfare, false, {GameEvent::WaveCleared}},
        {61, fanfare, false, {GameEvent::ExtraLife, GameEvent::WaveStarted}},
        {200, fanfare, true, {GameEvent::PlayerFired}},
        {220, fanfare, false, {GameEvent::PlayerFired}},
        {260, fanfare, false, {GameEvent::GameOver}},
    };
    constexpr int frames = 300;

    std::vector<int16_t> heard(samplesPerFrame);
    GameEventQueue desktopEvents;
    GameEventQueue pageEvents;
    size_t row = 0;
    int differing = 0;
    int64_t loud = 0;
    for (int frame = 0; frame < frames; ++frame) {
        const bool starts = row < script.size() && script[row].from == frame;
        const Frame& now = script[starts ? row : row - 1];
        if (starts) {
            for (GameEvent event : now.events) {
                desktopEvents.push(event);
                pageEvents.push(event);
            }
            ++row;
        }
        if (frame == quieterFrom) {
            desktop.setVolume(60);
            desktop.setMusicVolume(40);
            page.setVolumes(60, 40);
        }
        desktop.playFrame(now.muted, false, desktopEvents, now.music);
        page.playFrame(now.muted, false, pageEvents, now.music);

        SoundPlayer::mixAll(&desktop, reinterpret_cast<uint8_t*>(heard.data()),
                            static_cast<int>(heard.size() * sizeof(int16_t)));
        // The page's mute is its gain's, after the mix.
        const float* made = page.musicFill(samplesPerFrame);
        for (int32_t i = 0; i < samplesPerFrame; ++i) {
            const int16_t pageSample = now.muted ? int16_t{0} : sampleOfLevel(made[i]);
            const int16_t desktopSample = now.muted ? int16_t{0} : heard[static_cast<size_t>(i)];
            if (pageSample != desktopSample) ++differing;
            loud += desktopSample != 0 ? 1 : 0;
        }
    }
    EXPECT_EQ(differing, 0) << "samples that differ of " << frames * samplesPerFrame;
    EXPECT_GT(loud, frames * samplesPerFrame / 2) << "the script was mostly silence";
    desktop.playing = false;  // no device to let go of
}
