// FrontEndCapabilities: what a front end can do for the player, said when it makes the session.
// The menus show only the lines it can honour: a page that cannot end its program shows no
// "Quit", one without volumes no volume lines. What the session does itself (muting, the
// difficulty, the bindings of keys, firing while held) needs nothing from it.
#pragma once

struct FrontEndCapabilities {
    bool quitProgram = false;     // "Quit" on the title, Escape and a pad's Back there
    bool fullScreen = false;      // the full screen line (SessionFrame's options.fullScreen)
    bool scaleWindow = false;     // whole-number and smooth scaling
    bool setVolumes = false;      // the volume and music volume lines
    bool bindPadButtons = false;  // the controls' pad lines
    // "Send scores": it sends each finished game (SessionFrame's finishedGame) to a score server.
    bool sendScores = false;
    // "World scores": it fetches the boards the session asks for (SessionFrame's boardsWanted) and
    // hands them back (Session::showBoard), "no server set" included.
    bool worldScores = false;

    // Everything: the desktop's, and the tests'.
    static FrontEndCapabilities all() { return {true, true, true, true, true, true, true}; }
};
