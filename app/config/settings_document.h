// SettingsDocument: a settings file as the TOML parser reads it, shared by the units that read,
// write and edit the file (settings.cpp, settings_edit.cpp).
#pragma once

#include <map>
#include <string>
#include <toml.hpp>
#include <vector>

#include "app/config/binding_table.h"
#include "app/config/settings.h"
#include "session/input/input_action.h"

// Comments are dropped: the edit keeps them by changing the text itself, not a parsed copy.
using SettingsDocument = toml::basic_value<toml::discard_comments, std::map, std::vector>;

// Parses text, naming fileName in errors; throws the parser's exceptions. The text must have been
// screened by readSettings first: the parser mishandles some texts no settings file holds.
SettingsDocument parseSettingsText(const std::string& text, const std::string& fileName);

// A binding's line as the file writes it: fire = "Space".
std::string bindingLine(const BindingTable& table, InputAction action, const Settings& settings);
