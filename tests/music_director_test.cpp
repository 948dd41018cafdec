// Which music plays when: the play tune's tempo wave by wave, the director's cues through a game
// (title, the start, a wave cleared, a ship won, "Game Over") and its waits held by a pause, and
// a session that cues its music from the game it runs.
#include <gtest/gtest.h>

#include <cstdint>

#include "game/alien.h"
#include "game/game.h"
#include "game/keys.h"
#include "game/player_ship.h"
#include "session/overlays/hud_overlay.h"
#include "session/run/music_director.h"
#include "session/run/screen_phase.h"
#include "session/session.h"
#include "tests/support/session_probe.h"

namespace {

TEST(MusicDirector, ThePlayTuneQuickensFivePercentAWaveUpToItsCap) {
    const struct {
        int32_t wave;
        int32_t percent;
    } cases[] = {{1, 100}, {2, 105},  {3, 110},    {5, 120}, {8, 135},
                 {9, 140}, {10, 140}, {1000, 140}, {0, 100}, {-3, 100}};
    for (const auto& c : cases) EXPECT_EQ(playTempoPercent(c.wave), c.percent) << c.wave;
}

// A director stepped a tick at a time through what a game shows.
struct Directed {
    MusicDirector director;
    int32_t wave = 1;
    int32_t lives = 3;

    void frames(ScreenPhase screen, int32_t count, bool ticked = true) {
        for (int32_t i = 0; i < count; ++i) director.step(screen, wave, lives, ticked);
    }
    const MusicCue& cue() const { return director.cue; }
};

void expectSong(const MusicCue& cue, Song song, int32_t tempo) {
    EXPECT_TRUE(cue.playing);
    EXPECT_EQ(cue.song, song);
    EXPECT_EQ(cue.tempo, tempo);
}

void expectJingleThenPlay(const MusicCue& cue, Song jingle, int32_t playTempo) {
    expectSong(cue, jingle, MusicDirector::writtenTempo);
    EXPECT_TRUE(cue.followed);
    EXPECT_EQ(cue.next, Song::PlayTune);
    EXPECT_EQ(cue.nextTempo, playTempo);
}

TEST(MusicDirector, CuesEachScreenAndEachMomentOfAGame) {
    Directed d;
    // The title theme from the very first frame, started once however long the title shows.
    d.frames(ScreenPhase::Title, 1);
    expectSong(d.cue(), Song::TitleTheme, 100);
    EXPECT_FALSE(d.cue().followed);
    const uint16_t titleSerial = d.cue().serial;
    d.frames(ScreenPhase::Title, 300);
    EXPECT_EQ(d.cue().serial, titleSerial) << "the theme started again";

    // A game starts: silence while the start sound plays, then the play tune; a pause (frames
    // without a tick) holds the wait.
    d.frames(ScreenPhase::Play, 1);
    EXPECT_FALSE(d.cue().playing);
    d.frames(ScreenPhase::Play, d.director.startSoundTicks - 1);
    d.frames(ScreenPhase::Play, 120, false);
    EXPECT_FALSE(d.cue().playing) << "a paused wait ran on";
    d.frames(ScreenPhase::Play, 1);
    expectSong(d.cue(), Song::PlayTune, 100);
    const uint16_t playSerial = d.cue().serial;
    d.frames(ScreenPhase::Play, 600);
    EXPECT_EQ(d.cue().serial, playSerial);

    // A wave cleared: the fanfare, then the play tune from its start at the next wave's tempo.
    d.wave = 2;
    d.frames(ScreenPhase::Play, 1);
    expectJingleThenPlay(d.cue(), Song::WaveCleared, 105);
    EXPECT_NE(d.cue().serial, playSerial);
    // A ship lost changes nothing; a ship won plays the flourish, then the tune again.
    const uint16_t fanfareSerial = d.cue().serial;
    d.lives = 2;
    d.frames(ScreenPhase::Play, 60);
    EXPECT_EQ(d.cue().serial, fanfareSerial);
    d.lives = 3;
    d.frames(ScreenPhase::Play, 1);
    expectJingleThenPlay(d.cue(), Song::ExtraLife, 105);
    EXPECT_NE(d.cue().serial, fanfareSerial);

    // "Game Over": silence while its sound plays, then the jingle once, then nothing follows.
    d.lives = 0;
    d.frames(ScreenPhase::GameOver, 1);
    EXPECT_FALSE(d.cue().playing);
    d.frames(ScreenPhase::GameOver, d.director.gameOverSoundTicks - 1);
    EXPECT_FALSE(d.cue().playing);
    d.frames(ScreenPhase::GameOver, 1);
    expectSong(d.cue(), Song::GameOver, 100);
    EXPECT_FALSE(d.cue().followed);

    // The next game starts at the first wave's tempo, even straight after the jingle's cue.
    d.wave = 1;
    d.lives = 3;
    d.frames(ScreenPhase::Play, d.director.startSoundTicks + 1);
    expectSong(d.cue(), Song::PlayTune, 100);
}

TEST(MusicDirector, TheWaitsFollowTheSoundsTheyLetPlay) {
    // At 60 ticks a second: the start sound lasts 0.68 s and "Game Over" 1.67 s.
    MusicDirector director;
    EXPECT_EQ(director.startSoundTicks, 41);
    EXPECT_EQ(director.gameOverSoundTicks, 100);
}

TEST(MusicDirector, ASessionCuesItsMusicFromTheGameItRuns) {
    Session session(testSetup());
    SessionProbe in(session);
    int64_t counter = 0;
    auto frames = [&](int count) {
        for (int i = 0; i < count; ++i) session.step(counter++);
    };
    frames(1);
    expectSong(in.music.cue, Song::TitleTheme, 100);

    session.input(InputEvent::keyDown(scancodeReturn));
    session.input(InputEvent::keyUp(scancodeReturn));
    frames(2);
    ASSERT_EQ(phaseOf(in.program.game), ScreenPhase::Play);
    EXPECT_FALSE(in.music.cue.playing) << "the start sound plays alone";
    // Paused, the wait stands still.
    session.input(InputEvent::keyDown(scancodeP));
    session.input(InputEvent::keyUp(scancodeP));
    ASSERT_TRUE(in.pause.paused);
    frames(120);
    EXPECT_FALSE(in.music.cue.playing);
    session.input(InputEvent::keyDown(scancodeP));
    session.input(InputEvent::keyUp(scancodeP));
    frames(in.music.startSoundTicks);
    expectSong(in.music.cue, Song::PlayTune, 100);

    // The program plays with waves. A ship won at the first threshold: the flourish, and the
    // heads-up display's ships blink.
    Game& game = in.program.game;
    ASSERT_TRUE(game.wavesEnabled);
    for (Alien* alien = game.firstAlien; alien != nullptr; alien = alien->next) {
        alien->diveTimer = 1e9f;  // nothing shoots the ship meanwhile
    }
    game.player->score = Game::firstExtraLife;
    frames(1);
    EXPECT_EQ(game.player->lives(), 4);
    expectJingleThenPlay(in.music.cue, Song::ExtraLife, 100);
    EXPECT_EQ(in.hud.flashLeft, HudOverlay::flashTicks);

    // The formation cleared: the fanfare, then the play tune at the second wave's tempo.
    for (Alien* alien = game.firstAlien; alien != nullptr; alien = alien->next) alien->explode();
    for (int frame = 0; frame < 300 && game.wave == 1; ++frame) frames(1);
    ASSERT_EQ(game.wave, 2);
    expectJingleThenPlay(in.music.cue, Song::WaveCleared, playTempoPercent(2));

    in.program.game.player->livesLeft = 0;
    frames(in.music.gameOverSoundTicks + 2);
    expectSong(in.music.cue, Song::GameOver, 100);
}

}  // namespace
