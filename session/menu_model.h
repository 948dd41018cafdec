// MenuModel: the menus' screens and the line chosen on each, driven by the player's menu keys and
// knowing nothing of what the lines change. A press returns what the player asked for (start,
// quit, change a value, bind a key...), which the session carries out. The screens stack: the
// title or pause menu at the bottom, the options over it, the controls over those; going back
// leaves the top one.
#pragma once

#include <cstddef>
#include <cstdint>

#include "session/menu_choice.h"
#include "session/menu_item.h"
#include "session/menu_key.h"
#include "session/menu_screen.h"

class MenuModel {
public:
    static constexpr size_t maxDepth = 4;
    static constexpr size_t maxItems = 12;

    MenuScreen stack[maxDepth];
    size_t chosenLine[maxDepth];
    size_t depth;
    bool awaitingBinding;  // a key line waits for the key that becomes its binding

    MenuModel();

    // Closes every screen and opens root (the title or pause menu) with its first line chosen.
    void open(MenuScreen root);
    void close();
    bool isOpen() const { return depth > 0; }
    MenuScreen screen() const { return depth > 0 ? stack[depth - 1] : MenuScreen::None; }
    size_t chosen() const { return depth > 0 ? chosenLine[depth - 1] : 0; }
    MenuItem chosenItem() const { return items(screen())[chosen()]; }

    // The screen's lines (count(screen) of them).
    static const MenuItem* items(MenuScreen screen);
    static size_t count(MenuScreen screen);

    // One menu key. Up and Down move round the lines; Left and Right step a value; Choose takes
    // the chosen line; Back leaves the screen (the root stays: leaving it is the session's call).
    MenuChoice press(MenuKey key);
    // The key line's wait is over, bound or cancelled.
    void finishBinding() { awaitingBinding = false; }

private:
    void push(MenuScreen screen);
};
