// MenuKey: what a press means in a menu, whichever key or button made it.
#pragma once

enum class MenuKey { Up, Down, Left, Right, Choose, Back };
