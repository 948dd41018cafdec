// MenuScreen: which of the menus' screens shows (none while playing).
#pragma once

enum class MenuScreen { None, Title, Pause, Options, Controls, Scores };
