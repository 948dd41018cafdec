// TitleOverlay: the title screen drawn over the game's finished frame (its stars and its own
// "Press start", which it does not repeat): the game's name in large letters of the image font, the
// five best scores with their names (the arcade game's and the classic game's side by side once
// both have some), the keys in two lines and the program's version in the
// bottom right corner. The band from bandTop to bandBottom stays free for what the title offers
// there (the game's own line and the difficulty's). The font is read from the data folder the
// first time the title is drawn, once the front end has found that folder.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "render/canvas.h"
#include "render/image_font.h"

class ScoreTable;

class TitleOverlay {
public:
    static constexpr const char* fontPath = "assets/title_font.png";
    static constexpr const char* fontCharacters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    static constexpr const char* gameName = "ZORVANE";
    static constexpr int32_t nameY = 90;
    static constexpr int32_t bandTop = 300;
    static constexpr int32_t bandBottom = 410;
    static constexpr int32_t bestTitleY = 424;
    static constexpr int32_t bestTopY = 438;
    static constexpr int32_t rowHeight = 10;
    static constexpr size_t bestShown = 5;
    // The two games' best stand in columns centred this far left and right of the middle.
    static constexpr int32_t columnOffset = 170;
    static constexpr int32_t glyphAdvance = 6;  // the built-in text's cell
    static constexpr int32_t keysY = 530;
    static constexpr int32_t versionMargin = 4;
    static constexpr uint32_t textColour = 0xFFFFFF;
    static constexpr uint32_t dimColour = 0xA0A8C0;

    std::string version;  // as the program names itself; empty draws none
    std::unique_ptr<ImageFont> font;
    Canvas target;  // wraps the frame being drawn on; carries the built-in text

    TitleOverlay();

    // keys: the line of the keys of play, as they are bound.
    void draw(uint32_t* pixels, int32_t width, int32_t height, int32_t pitch,
              const ScoreTable& table, const char* keys);

private:
    // The game's five best under heading, centred on centreX.
    void drawBest(const ScoreTable& table, bool classic, const char* heading, int32_t centreX);
    void printCentredAt(const char* text, int32_t centreX, int32_t y, uint32_t colour);
};
