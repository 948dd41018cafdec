// MenuChoice: a press's command with the line it concerns and, for a value, its direction.
#pragma once

#include "session/menu_command.h"
#include "session/menu_item.h"

struct MenuChoice {
    MenuCommand command;
    MenuItem item;
    int direction;
};
