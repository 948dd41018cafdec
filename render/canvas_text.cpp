// The built-in 5x5 dot-matrix text of every canvas.
#include <cstddef>
#include <cstring>

#include "render/canvas.h"
#include "render/clip_rect.h"

namespace {

// Characters in glyph-slot order; every other byte draws the blank of the space (slot 45).
constexpr char characterList[] = "abcdefghijklmnopqrstuvwxyz0123456789!?:=,.-() #'*/";
constexpr int glyphCount = 50;
constexpr int blankSlot = 45;
constexpr int advance = 6;
constexpr int glyphSide = 5;

// Rows top to bottom; 'o' is a dot, ':' a blank.
constexpr const char* glyphRows[glyphCount][5] = {
    {":ooo:", "o:::o", "ooooo", "o:::o", "o:::o"},  // a
    {"oooo:", "o:::o", "oooo:", "o:::o", "oooo:"},  // b
    {":oooo", "o::::", "o::::", "o::::", ":oooo"},  // c
    {"oooo:", "o:::o", "o:::o", "o:::o", "oooo:"},  // d
    {"ooooo", "o::::", "oooo:", "o::::", "ooooo"},  // e
    {"ooooo", "o::::", "ooo::", "o::::", "o::::"},  // f
    {":oooo", "o::::", "o:ooo", "o:::o", ":ooo:"},  // g
    {"o:::o", "o:::o", "ooooo", "o:::o", "o:::o"},  // h
    {"::o::", "::o::", "::o::", "::o::", "::o::"},  // i
    {":::o:", ":::o:", ":::o:", ":::o:", "ooo::"},  // j
    {"o::o:", "o:o::", "oo:::", "o:o::", "o::o:"},  // k
    {"o::::", "o::::", "o::::", "o::::", "ooooo"},  // l
    {"oo:o:", "o:o:o", "o:o:o", "o:::o", "o:::o"},  // m
    {"o:::o", "oo::o", "o:o:o", "o::oo", "o:::o"},  // n
    {":ooo:", "o:::o", "o:::o", "o:::o", ":ooo:"},  // o
    {"oooo:", "o:::o", "oooo:", "o::::", "o::::"},  // p
    {":ooo:", "o:::o", "o:::o", "o::oo", ":oooo"},  // q
    {"oooo:", "o:::o", "oooo:", "o:o::", "o::o:"},  // r
    {":oooo", "o::::", ":ooo:", "::::o", "oooo:"},  // s
    {"ooooo", "::o::", "::o::", "::o::", "::o::"},  // t
    {"o:::o", "o:::o", "o:::o", "o:::o", ":oooo"},  // u
    {"o:::o", "o:::o", ":o:o:", ":o:o:", "::o::"},  // v
    {"o:::o", "o:::o", "o:o:o", "o:o:o", ":o:o:"},  // w
    {"o:::o", ":o:o:", "::o::", ":o:o:", "o:::o"},  // x
    {"o:::o", "o:::o", ":oooo", "::::o", ":ooo:"},  // y
    {"ooooo", ":::o:", "::o::", ":o:::", "ooooo"},  // z
    {":ooo:", "o::oo", "o:o:o", "oo::o", ":ooo:"},  // 0
    {"::o::", ":oo::", "::o::", "::o::", ":ooo:"},  // 1
    {":ooo:", "o:::o", "::oo:", ":o:::", "ooooo"},  // 2
    {"oooo:", "::::o", "::oo:", "::::o", "oooo:"},  // 3
    {"o::::", "o::o:", "ooooo", ":::o:", ":::o:"},  // 4
    {"ooooo", "o::::", "oooo:", "::::o", "oooo:"},  // 5
    {":oooo", "o::::", "oooo:", "o:::o", ":ooo:"},  // 6
    {"ooooo", "::::o", ":::o:", "::o::", "::o::"},  // 7
    {":ooo:", "o:::o", ":ooo:", "o:::o", ":ooo:"},  // 8
    {":ooo:", "o:::o", ":oooo", "::::o", ":ooo:"},  // 9
    {"::o::", "::o::", "::o::", ":::::", "::o::"},  // !
    {":ooo:", "::::o", ":::o:", ":::::", "::o::"},  // ?
    {":::::", ":::::", "::o::", ":::::", "::o::"},  // :
    {":::::", ":::::", ":ooo:", ":::::", ":ooo:"},  // =
    {":::::", ":::::", ":::::", ":::o:", "::o::"},  // ,
    {":::::", ":::::", ":::::", ":::::", "::o::"},  // .
    {":::::", ":::::", ":ooo:", ":::::", ":::::"},  // -
    {":::o:", "::o::", "::o::", "::o::", ":::o:"},  // (
    {"::o::", ":::o:", ":::o:", ":::o:", "::o::"},  // )
    {":::::", ":::::", ":::::", ":::::", ":::::"},  // space
    {"ooooo", "ooooo", "ooooo", "ooooo", "ooooo"},  // #
    {"::o::", "::o::", ":::::", ":::::", ":::::"},  // '
    {"o:o:o", ":ooo:", "ooooo", ":ooo:", "o:o:o"},  // *
    {"::::o", ":::o:", "::o::", ":o:::", "o::::"},  // /
};

// Shared by print and printCentred; the position is 64-bit so that no text, however long,
// overflows it.
void printText(Canvas& canvas, const char* text, int64_t x, int64_t y, uint32_t colour) {
    for (const char* c = text; *c != '\0'; ++c, x += advance) {
        // A cell is the glyph and the shadow row beneath it; cells never overlap.
        ClipRect clip;
        if (!clipToCanvas(canvas, x, y, glyphSide, glyphSide + 1, &clip)) continue;
        unsigned char byte = static_cast<unsigned char>(*c);
        if (byte >= 'A' && byte <= 'Z') byte += 32;
        const char(&glyph)[5][5] = canvas.glyphs[canvas.charMap[byte]];
        // Each dot is drawn over the shadow of the dot above it: a pixel of the cell takes the
        // colour where the glyph has a dot, black where the row above has one, else stays.
        uint32_t* row = canvas.pixels + clip.y * static_cast<ptrdiff_t>(canvas.pitch) + clip.x;
        for (int64_t r = clip.skipY; r < clip.skipY + clip.height; ++r, row += canvas.pitch) {
            for (int32_t i = 0; i < clip.width; ++i) {
                const int64_t k = clip.skipX + i;
                if (r < glyphSide && glyph[r][k] == 'o') {
                    row[i] = colour;
                } else if (r > 0 && glyph[r - 1][k] == 'o') {
                    row[i] = 0;
                }
            }
        }
    }
}

}  // namespace

void Canvas::print(const char* text, int32_t x, int32_t y, uint32_t colour) {
    printText(*this, text, x, y, colour);
}

void Canvas::printCentred(const char* text, int32_t y, uint32_t colour) {
    const int64_t length = static_cast<int64_t>(std::strlen(text));
    printText(*this, text, (static_cast<int64_t>(width) - advance * length) / 2, y, colour);
}

void Canvas::initCharset() {
    for (int slot = 0; slot < glyphCount; ++slot) {
        const char* const* rows = glyphRows[slot];
        setGlyph(slot, rows[0], rows[1], rows[2], rows[3], rows[4]);
    }
    std::memset(glyphs[glyphCount], 0, sizeof glyphs[glyphCount]);
    for (int32_t& slot : charMap) slot = blankSlot;
    for (int i = 0; i < glyphCount; ++i) {
        charMap[static_cast<unsigned char>(characterList[i])] = i;
    }
}

void Canvas::setGlyph(int index, const char* row0, const char* row1, const char* row2,
                      const char* row3, const char* row4) {
    if (index < 0 || index >= glyphCount) return;
    const char* rows[5] = {row0, row1, row2, row3, row4};
    for (int r = 0; r < 5; ++r) std::memcpy(glyphs[index][r], rows[r], 5);
}
