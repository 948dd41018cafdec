// The sound player over SDL_mixer, on SDL's disk driver writing to /dev/null: the limit on copies
// of one effect, all voices busy, mute, pause, volume, the events of a frame, the mix in the
// music's hook and the music's own volume, and no device at all.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_mixer.h>

#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <string>

#include "app/sound/sound_player.h"
#include "game/game_event_queue.h"
#include "tests/support/wait_until.h"

namespace {

// The mix is the mixer's thread's too: read under its lock.
int channelsPlaying(SoundPlayer& player, SoundEffect effect) {
    std::lock_guard<Lock> guard(player.mixing);
    return player.mix.copiesPlaying(effect);
}

int voicesPlaying(SoundPlayer& player) {
    std::lock_guard<Lock> guard(player.mixing);
    return player.mix.voicesPlaying();
}

int32_t positionsSum(SoundPlayer& player) {
    std::lock_guard<Lock> guard(player.mixing);
    int32_t sum = 0;
    for (const SoundMix::Playing& voice : player.mix.voices) {
        if (voice.effect != SoundMix::silent) sum += voice.position;
    }
    return sum;
}

class SoundPlayerTest : public testing::Test {
protected:
    SoundPlayer player;

    void SetUp() override {
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
        ASSERT_TRUE(player.start(PlayerOptions::volumeLimit, false));
    }
    void TearDown() override {
        player.stop();
        unsetenv("SDL_AUDIODRIVER");
        unsetenv("SDL_DISKAUDIOFILE");
    }
};

TEST_F(SoundPlayerTest, EveryEffectIsMadeForTheDeviceAndAtMostTwoCopiesOverlap) {
    ASSERT_GT(player.sampleRate, 0);
    ASSERT_GT(player.channels, 0);
    {
        std::lock_guard<Lock> guard(player.mixing);
        EXPECT_EQ(player.mix.sampleRate, player.sampleRate);
        for (int e = 0; e < soundEffectCount; ++e) EXPECT_FALSE(player.mix.effects[e].empty());
    }
    // Three ship explosions (each near a second long) in a row: the third takes the first's
    // channel, so two play and the newest two at that.
    player.play(SoundEffect::ShipHit);
    player.play(SoundEffect::ShipHit);
    player.play(SoundEffect::ShipHit);
    EXPECT_EQ(channelsPlaying(player, SoundEffect::ShipHit), 2);
    {
        std::lock_guard<Lock> guard(player.mixing);
        uint32_t oldest = UINT32_MAX;
        for (const SoundMix::Playing& voice : player.mix.voices) {
            if (voice.effect == static_cast<int>(SoundEffect::ShipHit)) {
                oldest = std::min(oldest, voice.startedAt);
            }
        }
        EXPECT_EQ(oldest, player.mix.plays - 1) << "the oldest copy should have made way";
    }

    // Three rounds of the four long effects, each over half a second: two copies of each fill
    // the eight channels.
    const SoundEffect longOnes[] = {SoundEffect::ShipHit, SoundEffect::GameOver,
                                    SoundEffect::GameStart, SoundEffect::AlienDive};
    for (int round = 0; round < 3; ++round) {
        for (SoundEffect effect : longOnes) player.play(effect);
    }
    EXPECT_EQ(voicesPlaying(player), SoundPlayer::channelCount);
    for (SoundEffect effect : longOnes) {
        EXPECT_EQ(channelsPlaying(player, effect), SoundPlayer::maxCopiesOfOneEffect);
    }
    // A ninth sound with every channel busy takes the channel playing longest.
    player.play(SoundEffect::PlayerShot);
    EXPECT_EQ(channelsPlaying(player, SoundEffect::PlayerShot), 1);
    EXPECT_EQ(voicesPlaying(player), SoundPlayer::channelCount);
}

TEST_F(SoundPlayerTest, MuteStopsEverythingAndUnmutingPlaysAgain) {
    player.play(SoundEffect::GameOver);
    ASSERT_EQ(voicesPlaying(player), 1);
    player.setMuted(true);
    EXPECT_TRUE(player.muted);
    EXPECT_EQ(voicesPlaying(player), 0) << "muting stops what plays";

    GameEventQueue events;
    events.push(GameEvent::PlayerFired);
    events.push(GameEvent::AlienHit);
    player.playEvents(events);
    EXPECT_EQ(voicesPlaying(player), 0) << "nothing plays while muted";
    EXPECT_EQ(events.count, 0) << "the frame's events are dropped all the same";

    player.setMuted(false);
    EXPECT_FALSE(player.muted);
    events.push(GameEvent::PlayerFired);
    events.push(GameEvent::AlienHit);
    events.push(GameEvent::ShipHit);
    player.playEvents(events);
    EXPECT_EQ(channelsPlaying(player, SoundEffect::PlayerShot), 1);
    EXPECT_EQ(channelsPlaying(player, SoundEffect::AlienHit), 1);
    EXPECT_EQ(channelsPlaying(player, SoundEffect::ShipHit), 1);
    EXPECT_EQ(events.count, 0);
}

TEST_F(SoundPlayerTest, APauseHoldsWhatPlaysAndResumingLetsItGoOn) {
    player.play(SoundEffect::GameOver);
    player.play(SoundEffect::ShipHit);
    ASSERT_EQ(voicesPlaying(player), 2);
    player.setPaused(true);
    // A buffer being mixed as the pause came may still finish.
    SDL_Delay(50);
    const int32_t heldAt = positionsSum(player);
    SDL_Delay(100);
    EXPECT_EQ(positionsSum(player), heldAt) << "both held";
    EXPECT_EQ(voicesPlaying(player), 2) << "held, not stopped";
    player.setPaused(true);  // every paused frame says so again
    player.setPaused(false);
    EXPECT_TRUE(waitUntil([&] { return positionsSum(player) != heldAt; }))
        << "both go on where they stopped";
    EXPECT_EQ(voicesPlaying(player), 2);
}

TEST_F(SoundPlayerTest, VolumeIsKeptInItsRangeAndSetsTheEffectsVolumeOfTheMix) {
    const struct {
        int32_t asked;
        int32_t kept;
        float mixed;
    } cases[] = {{100, 100, 1.0f}, {50, 50, 0.5f}, {0, 0, 0.0f}, {-20, 0, 0.0f}, {250, 100, 1.0f}};
    for (const auto& c : cases) {
        player.setVolume(c.asked);
        EXPECT_EQ(player.volume, c.kept) << c.asked;
        std::lock_guard<Lock> guard(player.mixing);
        EXPECT_FLOAT_EQ(player.mix.effectsVolume, c.mixed) << c.asked;
    }
}

TEST_F(SoundPlayerTest, TheMusicStreamsThroughTheMusicHookAndFollowsMutePauseAndItsOwnVolume) {
    // The hook makes the whole mix: no effect, however many play, takes the music's place.
    EXPECT_EQ(Mix_GetMusicHookData(), &player);
    const MusicCue title{7, true, Song::TitleTheme, 100, false, Song::TitleTheme, 0};
    player.playMusic(title);
    EXPECT_EQ(player.music.wanted.load().serial, 7);

    const struct {
        int32_t asked;
        int32_t kept;
    } cases[] = {{100, 100}, {40, 40}, {0, 0}, {-5, 0}, {300, 100}};
    for (const auto& c : cases) {
        player.setMusicVolume(c.asked);
        EXPECT_EQ(player.music.volume.load(), c.kept) << c.asked;
    }
    player.setVolume(20);
    EXPECT_EQ(player.music.volume.load(), 100) << "the effects' volume moved the music's";
    player.setMuted(true);
    EXPECT_TRUE(player.music.muted.load());
    player.setMuted(false);
    EXPECT_FALSE(player.music.muted.load());
    player.setPaused(true);
    EXPECT_TRUE(player.music.paused.load());
    player.setPaused(false);
    EXPECT_FALSE(player.music.paused.load());

    player.stop();
    EXPECT_EQ(Mix_GetMusicHookData(), nullptr) << "the hook outlives the player's device";
}

// The mixing thread counts from its first buffer, which it may mix before start() has read the
// device's format back: counting must not depend on that format. SDL's disk driver without its
// delay mixes as fast as it can, so that some of these starts lose that race.
TEST(SoundPlayerTracing, CountsFromTheFirstBufferMixedWhileStartIsStillRunning) {
    SoundPlayer notStarted;
    SoundPlayer::countMixed(&notStarted, nullptr, 2048);
    EXPECT_EQ(notStarted.bytesMixed.load(), 2048);
    EXPECT_EQ(notStarted.framesMixed(), 0) << "no format read back yet";

    setenv("SDL_DISKAUDIODELAY", "0", 1);
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
    setenv("ZORVANE_SOUND_TRACE", "1", 1);
    constexpr int starts = 10;
    for (int i = 0; i < starts; ++i) {
        SoundPlayer player;
        testing::internal::CaptureStdout();
        ASSERT_TRUE(player.start(PlayerOptions::volumeLimit, false));
        // The mixer goes on handing the device buffers, counted in whole frames of its format.
        EXPECT_TRUE(waitUntil([&player] { return player.framesMixed() > 0; })) << "none counted";
        const int64_t counted = player.framesMixed();
        player.play(SoundEffect::PlayerShot);
        EXPECT_TRUE(waitUntil([&] { return player.framesMixed() > counted; })) << "count stuck";
        const int64_t frameBytes = static_cast<int64_t>(sizeof(int16_t)) * player.channels;
        EXPECT_EQ(player.bytesMixed.load() % frameBytes, 0) << "a frame counted in part";
        player.stop();
        const std::string said = testing::internal::GetCapturedStdout();
        EXPECT_NE(said.find("sound stopped at frame "), std::string::npos) << said;
    }
    unsetenv("ZORVANE_SOUND_TRACE");
    unsetenv("SDL_DISKAUDIODELAY");
    unsetenv("SDL_AUDIODRIVER");
    unsetenv("SDL_DISKAUDIOFILE");
}

TEST(SoundPlayerWithoutDevice, SaysSoInOneLineAndEveryCallIsHarmless) {
    for (const char* driver : {"dummy", "no-such-driver"}) {
        setenv("SDL_AUDIODRIVER", driver, 1);
        SoundPlayer player;
        testing::internal::CaptureStderr();
        EXPECT_FALSE(player.start(70, true)) << driver;
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(said.rfind("No sound: ", 0), 0u) << said;
        EXPECT_EQ(said.find('\n'), said.size() - 1) << "one line: " << said;
        EXPECT_EQ(player.volume, 70);
        EXPECT_TRUE(player.muted);
        GameEventQueue events;
        events.push(GameEvent::GameStarted);
        player.playEvents(events);
        EXPECT_EQ(events.count, 0);
        player.play(SoundEffect::GameOver);
        player.setMuted(false);
        player.setVolume(10);
        player.setMusicVolume(10);
        player.playMusic(MusicCue{1, true, Song::TitleTheme, 100, false, Song::TitleTheme, 0});
        player.stop();
        EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u) << driver;
        unsetenv("SDL_AUDIODRIVER");
    }
}

}  // namespace
