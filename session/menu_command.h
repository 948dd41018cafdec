// MenuCommand: what a press in a menu asks of the session.
#pragma once

enum class MenuCommand {
    None,       // moved, or opened or left a screen
    StartGame,  // "Start" on the title
    Quit,       // "Quit" on the title
    Resume,     // "Resume"
    QuitToTitle,
    Change,         // item's value, one step in direction (-1 or +1); a toggle flips either way
    AwaitBinding,   // item's key or button: the next one pressed becomes it (see finishBinding)
    ResetControls,  // every key and button back to its default
};
