// Sprite drawing against a plain memory copy and SDL's colour-keyed blitter on the same work:
// the background tiled over the 800x600 screen, and 46 alien-sized sprites at their slots.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "bench/memcpy_baseline.h"
#include "bench/ratio_reporter.h"
#include "render/canvas.h"
#include "render/sprite.h"

namespace {

constexpr int screenWidth = 800;
constexpr int screenHeight = 600;
// The screen is 800 × 600 pixels at 4 bytes each, which is 1,920,000 bytes; size_t{} makes the
// product be computed in size_t.
constexpr size_t screenBytes = size_t{screenWidth} * screenHeight * 4;

// The 46 slots of the formation, row by row.
std::vector<SDL_Point> formationSlots() {
    // Row 0 steps by 3, so it takes only columns 3 and 6. Rows 1 and 2 take columns 2 to 7 and 1
    // to 8, and rows 3 to 5 take all ten, 0 to 9. That gives 2 + 6 + 8 + 30 = 46 slots.
    const int firstColumn[] = {3, 2, 1, 0, 0, 0};
    const int lastColumn[] = {6, 7, 8, 9, 9, 9};
    std::vector<SDL_Point> slots;
    for (int row = 0; row < 6; ++row) {
        for (int column = firstColumn[row]; column <= lastColumn[row]; column += row == 0 ? 3 : 1) {
            // Slots sit 50 pixels apart, starting from (50, 50): row 0, column 3 is at (200, 50).
            slots.push_back({(column + 1) * 50, (row + 1) * 50});
        }
    }
    return slots;
}

// Wraps the canvas's own pixels instead of copying them, so the surface must be freed before the
// canvas is. The pitch is multiplied by 4 because SDL wants it in bytes, while this code treats
// the canvas's pitch as a count of pixels.
SDL_Surface* surfaceOver(Canvas& canvas) {
    return SDL_CreateRGBSurfaceWithFormatFrom(canvas.pixels, canvas.width, canvas.height, 32,
                                              canvas.pitch * 4, SDL_PIXELFORMAT_ARGB8888);
}

// SDL's copy of a picture, keyed on black the way sprites are.
SDL_Surface* keyedSurface(Canvas& picture, bool runLengthEncoded) {
    SDL_Surface* view = surfaceOver(picture);
    // The converted copy owns its pixels, which is why the view over the canvas can be freed
    // straight away.
    SDL_Surface* copy = SDL_ConvertSurfaceFormat(view, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(view);
    // With blending off, only the colour key decides which pixels are skipped: those that are
    // opaque black.
    SDL_SetSurfaceBlendMode(copy, SDL_BLENDMODE_NONE);
    SDL_SetColorKey(copy, SDL_TRUE, SDL_MapRGBA(copy->format, 0, 0, 0, 0xFF));
    if (runLengthEncoded) SDL_SetSurfaceRLE(copy, 1);
    return copy;
}

// The tile grid steps by the sprite's frame size. The bytes processed count one whole screen per
// pass, which makes the throughput comparable with the plain copy's.
void BM_TileBackground_SpriteDraw(benchmark::State& state) {
    Sprite background(new Canvas("assets/background.png"), 1);
    Canvas screen(screenWidth, screenHeight);
    for (auto _ : state) {
        for (int x = 0; x < screenWidth; x += background.frameWidth) {
            for (int y = 0; y < screenHeight; y += background.frameHeight) {
                background.draw(x, y, &screen);
            }
        }
        // Together these keep the writes to the screen from being dropped as unused.
        benchmark::DoNotOptimize(screen.pixels);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * screenBytes);
}
BENCHMARK(BM_TileBackground_SpriteDraw);

// The same screen-copy baseline, registered here so that the ratios below can read it from this
// run.
BENCHMARK(BM_Memcpy_Screen);

// Mirrors the sprite tiling but steps by the whole picture's size. The keyed source is a copy of
// the tile, and the target writes straight into the screen canvas.
void tileWithSdl(benchmark::State& state, bool runLengthEncoded) {
    Canvas tile("assets/background.png");
    SDL_Surface* source = keyedSurface(tile, runLengthEncoded);
    Canvas screen(screenWidth, screenHeight);
    SDL_Surface* target = surfaceOver(screen);
    for (auto _ : state) {
        for (int x = 0; x < screenWidth; x += tile.width) {
            for (int y = 0; y < screenHeight; y += tile.height) {
                // SDL_BlitSurface reads only x and y of the destination and writes the clipped
                // area back into it, so a fresh rectangle is built for each blit.
                SDL_Rect place{x, y, 0, 0};
                SDL_BlitSurface(source, nullptr, target, &place);
            }
        }
        benchmark::DoNotOptimize(screen.pixels);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * screenBytes);
    // The target is freed before the screen canvas it wraps goes out of scope.
    SDL_FreeSurface(target);
    SDL_FreeSurface(source);
}

void BM_TileBackground_SdlColourKey(benchmark::State& state) {
    tileWithSdl(state, false);
}
BENCHMARK(BM_TileBackground_SdlColourKey);

void BM_TileBackground_SdlColourKeyRle(benchmark::State& state) {
    tileWithSdl(state, true);
}
BENCHMARK(BM_TileBackground_SdlColourKeyRle);

const char* const alienPictures[] = {"assets/commander.png", "assets/red.png", "assets/purple.png",
                                     "assets/green.png"};

// Rows 0, 1 and 2 each get their own picture; rows 3 to 5 share the fourth.
int kindOfRow(int row) {
    return row < 3 ? row : 3;
}

void BM_Aliens_SpriteDraw(benchmark::State& state) {
    std::vector<Sprite*> kinds;
    for (const char* path : alienPictures) kinds.push_back(new Sprite(new Canvas(path), 1));
    Canvas screen(screenWidth, screenHeight);
    // The screen is cleared only once, so every pass draws the same 46 sprites over what the last
    // pass left.
    screen.clear(0x101020);
    const std::vector<SDL_Point> slots = formationSlots();
    for (auto _ : state) {
        for (const SDL_Point& slot : slots) {
            // The row is recovered from y = (row + 1) × 50: a slot at y = 200 is row 3, so it uses
            // kind 3.
            kinds[kindOfRow(slot.y / 50 - 1)]->draw(slot.x, slot.y, &screen);
        }
        benchmark::DoNotOptimize(screen.pixels);
        benchmark::ClobberMemory();
    }
    for (Sprite* sprite : kinds) delete sprite;
}
BENCHMARK(BM_Aliens_SpriteDraw);

void aliensWithSdl(benchmark::State& state, bool runLengthEncoded) {
    std::vector<Canvas*> pictures;
    std::vector<SDL_Surface*> kinds;
    for (const char* path : alienPictures) {
        pictures.push_back(new Canvas(path));
        // keyedSurface makes its own copy of each picture, yet the canvases are kept until the end
        // and deleted last.
        kinds.push_back(keyedSurface(*pictures.back(), runLengthEncoded));
    }
    Canvas screen(screenWidth, screenHeight);
    screen.clear(0x101020);
    SDL_Surface* target = surfaceOver(screen);
    const std::vector<SDL_Point> slots = formationSlots();
    for (auto _ : state) {
        for (const SDL_Point& slot : slots) {
            SDL_Rect place{slot.x, slot.y, 0, 0};
            SDL_BlitSurface(kinds[kindOfRow(slot.y / 50 - 1)], nullptr, target, &place);
        }
        benchmark::DoNotOptimize(screen.pixels);
        benchmark::ClobberMemory();
    }
    SDL_FreeSurface(target);
    for (SDL_Surface* surface : kinds) SDL_FreeSurface(surface);
    for (Canvas* picture : pictures) delete picture;
}

void BM_Aliens_SdlColourKey(benchmark::State& state) {
    aliensWithSdl(state, false);
}
BENCHMARK(BM_Aliens_SdlColourKey);

void BM_Aliens_SdlColourKeyRle(benchmark::State& state) {
    aliensWithSdl(state, true);
}
BENCHMARK(BM_Aliens_SdlColourKeyRle);

}  // namespace

int main(int argc, char** argv) {
    // A target of 1.2 allows the sprite tiling at most 1.2 times the plain screen copy's time. A
    // target of 1.0 requires the sprite drawing to be no slower than SDL's run-length-encoded
    // blitter, and 0 prints the ratio without a target.
    return runWithRatios(
        argc, argv,
        {{"BM_TileBackground_SpriteDraw", "BM_Memcpy_Screen", 1.2},
         {"BM_TileBackground_SpriteDraw", "BM_TileBackground_SdlColourKey", 0},
         {"BM_TileBackground_SpriteDraw", "BM_TileBackground_SdlColourKeyRle", 1.0},
         {"BM_Aliens_SpriteDraw", "BM_Aliens_SdlColourKey", 0},
         {"BM_Aliens_SpriteDraw", "BM_Aliens_SdlColourKeyRle", 1.0}});
}
