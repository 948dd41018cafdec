// SettingField: one key of the settings file, what it accepts and where its value lives in
// Settings. The table of every one (settingFields) is the only list of the settings: reading,
// writing and the fuzzer's checks all go through it.
#pragma once

#include <string>
#include <vector>

#include "app/config/settings.h"

struct SettingField {
    enum class Kind { Flag, Number, Name, Text };

    const char* key;  // as the file writes it
    Kind kind;
    // Flag: true or false.
    bool Settings::*flag = nullptr;
    // Number: a whole number from low to high.
    int Settings::*number = nullptr;
    int low = 0;
    int high = 0;
    // Name: one of names, read and written through functions, since a name may stand for a
    // value of another type (the filter's names stand for Settings::smooth).
    std::vector<std::string> names;
    std::string (*nameOf)(const Settings&) = nullptr;
    void (*setName)(Settings&, const std::string&) = nullptr;
    // Text: any string that accepts takes, described in note.
    std::string Settings::*text = nullptr;
    bool (*accepts)(const std::string&) = nullptr;
    // What a value means, said after the bounds ("0 fits the display"); empty for none.
    const char* note = "";
};

// Every setting, in the order a fresh file lists them.
const std::vector<SettingField>& settingFields();

// The field's value as the file writes it: true, 16, "smooth", "ANN".
std::string settingText(const SettingField& field, const Settings& settings);
