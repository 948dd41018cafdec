// BindingTable: a table of bindings in the settings file, [keys] or [pad], and the names SDL
// gives keys and buttons, which the file writes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/config/settings.h"

// An action a key, naming the key or button as SDL does ("Left", "Space"; "a", "start").
struct BindingTable {
    const char* name;
    InputBindings Settings::*bindings;
    bool pad;
};

// Both tables, in the order a fresh file lists them.
const std::vector<BindingTable>& bindingTables();
// SDL's name for a key or button; empty for unbound or a code SDL has no name for.
std::string bindingName(const BindingTable& table, int32_t code);
// The code SDL's name stands for; false for a name it does not know.
bool bindingCode(const BindingTable& table, const std::string& name, int32_t* code);
