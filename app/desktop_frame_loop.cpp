#include "app/desktop_frame_loop.h"

#include <iostream>

#include "app/input/event_pump.h"
#include "platform/clock.h"

DesktopFrameLoop::DesktopFrameLoop(Session& session, Display& display, PlayerSettings& settings,
                                   bool showingRecording)
    : session(session),
      display(display),
      settings(settings),
      showingRecording(showingRecording),
      sending(settings.run),
      worldScores(settings.run),
      follower(session.frame().choices.options),
      keys{session, display},
      pacer(counterFrequency(), display.presentWaitsForDisplay()) {
    sound.start(settings.run.volume, settings.run.muted);
    sound.setMusicVolume(settings.run.musicVolume);
}

void DesktopFrameLoop::run() {
    // The game draws straight into the display's memory (the window's own pixels where it can);
    // a window's pixels move when its size changes, so the memory is asked for before each step.
    int32_t framePitch = 0;
    session.drawScreenInto(display.framePixels(&framePitch), framePitch);
    for (const SessionFrame* frame = &session.frame();;) {
        display.present(*frame->screen, {&session});
        // Input is read before the tick, so that a key shows on the very next frame.
        const bool closed = pumpEvents(keys, showingRecording ? nullptr : &gamepads);
        session.drawScreenInto(display.framePixels(&framePitch), framePitch);
        frame = &session.step(counterNow());
        follower.follow(frame->choices.options, display, sound, session);
        if (frame->keep) settings.keep(frame->choices, std::cerr);
        sending.follow(*frame);
        worldScores.follow(*frame);
        sound.playFrame(frame->muted, frame->paused, *frame->events, frame->music);
        handBackServerAnswers();
        if (closed || frame->quit || frame->finished) return;
        sleepUntilCount(pacer.nextFrameStart(counterNow()));
    }
}

void DesktopFrameLoop::handBackServerAnswers() {
    for (const WorldBoard& board : worldScores.takeBoards()) session.showBoard(board);
    for (const WorldRank& rank : sending.takeWorldRanks()) {
        session.showWorldRank(rank.board, rank.entry);
    }
}
