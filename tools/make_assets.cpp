// Draws the game's pictures and writes them as PNG files into the folder named on the command line:
// the tiling backdrop, the four kinds of alien, the player's ship and the title's letters.
// Everything is computed from fixed shapes and integer hashing, so every run writes the same bytes.
//
// With --icons it writes the program's icons instead: the ship at 32, 64, 128 and 256 pixels.
//
// Usage: make_assets <output-folder>             (from the repository root: make_assets assets)
//        make_assets --icons <output-folder>     (from the repository root: make_assets --icons
//        dist/icons)

#include <FreeImage.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "render/canvas.h"

namespace {

// ---------------------------------------------------------------------------------------------
// Pictures and colours

struct Colour {
    int red, green, blue;
};

uint32_t packColour(Colour c) {
    auto clampByte = [](int v) { return static_cast<uint32_t>(std::clamp(v, 0, 255)); };
    return 0xFF000000u | (clampByte(c.red) << 16) | (clampByte(c.green) << 8) | clampByte(c.blue);
}

struct Picture {
    int width;
    int height;
    std::vector<uint32_t> pixels;  // 0xAARRGGBB, row 0 at the top

    Picture(int w, int h) : width(w), height(h), pixels(static_cast<size_t>(w) * h, 0u) {}
    uint32_t& at(int x, int y) { return pixels[static_cast<size_t>(y) * width + x]; }
};

bool savePng(const Picture& picture, const std::string& path) {
    FIBITMAP* bitmap = FreeImage_Allocate(picture.width, picture.height, 32, FI_RGBA_RED_MASK,
                                          FI_RGBA_GREEN_MASK, FI_RGBA_BLUE_MASK);
    if (bitmap == nullptr) return false;
    for (int y = 0; y < picture.height; ++y) {
        // FreeImage keeps the bottom row first; its 32-bit pixel is B, G, R, A in memory, which is
        // our pixel word on a little-endian machine.
        BYTE* line = FreeImage_GetScanLine(bitmap, picture.height - 1 - y);
        for (int x = 0; x < picture.width; ++x) {
            uint32_t word = picture.pixels[static_cast<size_t>(y) * picture.width + x];
            line[x * 4 + FI_RGBA_BLUE] = static_cast<BYTE>(word);
            line[x * 4 + FI_RGBA_GREEN] = static_cast<BYTE>(word >> 8);
            line[x * 4 + FI_RGBA_RED] = static_cast<BYTE>(word >> 16);
            line[x * 4 + FI_RGBA_ALPHA] = static_cast<BYTE>(word >> 24);
        }
    }
    bool saved = FreeImage_Save(FIF_PNG, bitmap, path.c_str(), PNG_DEFAULT) != 0;
    FreeImage_Unload(bitmap);
    return saved;
}

// ---------------------------------------------------------------------------------------------
// Deterministic noise

uint32_t hash3(uint32_t x, uint32_t y, uint32_t seed) {
    uint32_t h = x * 0x8DA6B343u ^ y * 0xD8163841u ^ seed * 0xCB1AB31Fu;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    return h;
}

float unitHash(uint32_t x, uint32_t y, uint32_t seed) {
    return static_cast<float>(hash3(x, y, seed) & 0xFFFFFFu) / static_cast<float>(0xFFFFFF);
}

// Value noise on a lattice of `cells` x `cells` that wraps around, so a tile of `size` pixels
// repeats without a seam.
float periodicNoise(float x, float y, int size, int cells, uint32_t seed) {
    float cellSize = static_cast<float>(size) / cells;
    float fx = x / cellSize;
    float fy = y / cellSize;
    int ix = static_cast<int>(std::floor(fx));
    int iy = static_cast<int>(std::floor(fy));
    float tx = fx - ix;
    float ty = fy - iy;
    tx = tx * tx * (3.0f - 2.0f * tx);
    ty = ty * ty * (3.0f - 2.0f * ty);
    auto corner = [&](int cx, int cy) {
        uint32_t wx = static_cast<uint32_t>(((cx % cells) + cells) % cells);
        uint32_t wy = static_cast<uint32_t>(((cy % cells) + cells) % cells);
        return unitHash(wx, wy, seed);
    };
    float top = corner(ix, iy) + (corner(ix + 1, iy) - corner(ix, iy)) * tx;
    float bottom = corner(ix, iy + 1) + (corner(ix + 1, iy + 1) - corner(ix, iy + 1)) * tx;
    return top + (bottom - top) * ty;
}

// Several octaves of the periodic noise, each twice as fine and half as strong; result in [0, 1].
float periodicFractal(float x, float y, int size, int firstCells, int octaves, uint32_t seed) {
    float sum = 0.0f;
    float weight = 1.0f;
    float total = 0.0f;
    int cells = firstCells;
    for (int octave = 0; octave < octaves; ++octave) {
        sum += periodicNoise(x, y, size, cells, seed + octave * 101u) * weight;
        total += weight;
        weight *= 0.5f;
        cells *= 2;
    }
    return sum / total;
}

// ---------------------------------------------------------------------------------------------
// The backdrop: deep blue space with faint violet and teal clouds and a few dim distant stars. It
// is kept dark so that the text and the yellow star dots stand out, and no pixel is pure black,
// because black is the transparent colour of every picture.

Picture makeBackground() {
    const int size = 256;
    Picture picture(size, size);
    const Colour deep = {6, 8, 26};
    const Colour violet = {70, 22, 92};
    const Colour teal = {14, 46, 88};
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            float fx = static_cast<float>(x);
            float fy = static_cast<float>(y);
            // A coarse field bends the cloud coordinates a little so the clouds look less blocky.
            float warpX = (periodicFractal(fx, fy, size, 4, 3, 11u) - 0.5f) * 48.0f;
            float warpY = (periodicFractal(fx, fy, size, 4, 3, 29u) - 0.5f) * 48.0f;
            float cloudA = periodicFractal(fx + warpX, fy + warpY, size, 4, 4, 7u);
            float cloudB = periodicFractal(fx - warpY, fy + warpX, size, 4, 4, 53u);
            float violetAmount = std::clamp((cloudA - 0.45f) * 2.2f, 0.0f, 1.0f);
            float tealAmount = std::clamp((cloudB - 0.50f) * 2.0f, 0.0f, 1.0f);
            // A little per-pixel grain breaks up the smooth gradients.
            float grain = static_cast<float>(
                hash3(static_cast<uint32_t>(x), static_cast<uint32_t>(y), 97u) % 5u);
            Colour c = deep;
            c.red += static_cast<int>(violet.red * violetAmount * violetAmount +
                                      teal.red * tealAmount * tealAmount + grain * 0.5f);
            c.green += static_cast<int>(violet.green * violetAmount * violetAmount +
                                        teal.green * tealAmount * tealAmount + grain * 0.5f);
            c.blue += static_cast<int>(violet.blue * violetAmount * violetAmount +
                                       teal.blue * tealAmount * tealAmount + grain);
            // Rare dim specks of distant stars, bluish white and much fainter than the star dots.
            uint32_t speck = hash3(static_cast<uint32_t>(x), static_cast<uint32_t>(y), 4242u);
            if (speck % 347u == 0u) {
                int glow = 50 + static_cast<int>((speck >> 12) % 50u);
                c = {c.red + glow - 10, c.green + glow - 5, c.blue + glow};
            }
            c.blue = std::max(c.blue, 12);  // never black: black would be see-through
            picture.at(x, y) = packColour(c);
        }
    }
    return picture;
}

// ---------------------------------------------------------------------------------------------
// Sprites: shapes built from mirrored primitives, each painted with a material. Every primitive
// also describes its own relief (a dome for an ellipse, a tube for a stroke, a bevelled slab for a
// polygon), so each pixel is shaded from a smooth surface lit from above; pixels that meet
// empty space get a dark rim.

struct Material {
    // Rim, shadow, body, light, highlight.
    Colour ramp[5];
    bool flat;  // eyes and lights keep their body colour without shading
};

// A primitive is asked about a point in sprite coordinates whose u is measured from the vertical
// axis of symmetry and is never negative, so every shape is drawn mirrored. `height` is the
// relief: above 0 inside the shape and falling to 0 at its edge.
struct Shape {
    std::function<float(float u, float v)> height;
    bool hasRim = true;  // thin lines skip the rim, which would swallow them whole
};

Shape ellipse(float cu, float cv, float ru, float rv) {
    return {[=](float u, float v) {
        float du = (u - cu) / ru;
        float dv = (v - cv) / rv;
        float d = du * du + dv * dv;
        return d <= 1.0f ? std::sqrt(1.0f - d) * std::min(ru, rv) + 0.01f : 0.0f;
    }};
}

float distanceToSegment(float u, float v, float u0, float v0, float u1, float v1) {
    float du = u1 - u0, dv = v1 - v0;
    float lengthSquared = du * du + dv * dv;
    float t = lengthSquared > 0.0f ? ((u - u0) * du + (v - v0) * dv) / lengthSquared : 0.0f;
    t = std::clamp(t, 0.0f, 1.0f);
    float pu = u0 + du * t - u, pv = v0 + dv * t - v;
    return std::sqrt(pu * pu + pv * pv);
}

// A slab with rounded edges: rises over `bevel` pixels from the outline, flat beyond.
float bevelled(float distanceInside, float bevel) {
    float t = 1.0f - std::min(distanceInside, bevel) / bevel;
    return bevel * std::sqrt(std::max(0.0f, 1.0f - t * t)) + 0.01f;
}

Shape polygon(std::vector<std::pair<float, float>> points, float bevel = 2.5f) {
    return {[points, bevel](float u, float v) {
        bool inside = false;
        float nearest = 1e9f;
        for (size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
            float ui = points[i].first, vi = points[i].second;
            float uj = points[j].first, vj = points[j].second;
            if ((vi > v) != (vj > v) && u < (uj - ui) * (v - vi) / (vj - vi) + ui) inside = !inside;
            // Edges on the axis of symmetry are seams between mirrored halves, not outlines.
            if (ui == 0.0f && uj == 0.0f) continue;
            nearest = std::min(nearest, distanceToSegment(u, v, ui, vi, uj, vj));
        }
        return inside ? bevelled(nearest, bevel) : 0.0f;
    }};
}

Shape box(float u0, float v0, float u1, float v1, float bevel = 2.5f) {
    std::vector<std::pair<float, float>> corners = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
    return polygon(corners, bevel);
}

Shape stroke(std::vector<std::pair<float, float>> points, float halfWidth) {
    return {[points, halfWidth](float u, float v) {
                float nearest = 1e9f;
                for (size_t i = 0; i + 1 < points.size(); ++i) {
                    nearest = std::min(
                        nearest, distanceToSegment(u, v, points[i].first, points[i].second,
                                                   points[i + 1].first, points[i + 1].second));
                }
                if (nearest > halfWidth) return 0.0f;
                return std::sqrt(halfWidth * halfWidth - nearest * nearest) + 0.01f;
            },
            halfWidth > 1.0f};
}

class SpriteBuilder {
public:
    // Shapes are designed on w x h units; the picture is pixelsAcross wide (w when 0), so the same
    // shapes make a larger picture, as for the program's icons.
    SpriteBuilder(int w, int h, int pixelsAcross = 0)
        : designWidth(w),
          designHeight(h),
          width(pixelsAcross > 0 ? pixelsAcross : w),
          height(pixelsAcross > 0 ? pixelsAcross * h / w : h),
          layerOf(static_cast<size_t>(width) * height, -1) {}

    int addMaterial(const Material& material) {
        materials.push_back(material);
        return static_cast<int>(materials.size()) - 1;
    }

    // Paints every pixel whose centre lies in the shape; later layers cover earlier ones.
    void paint(const Shape& shape, int material) {
        layers.push_back({shape, material});
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                if (heightOf(shape, x + 0.5f, y + 0.5f) > 0.0f) {
                    layerOf[index(x, y)] = static_cast<int>(layers.size()) - 1;
                }
            }
        }
    }

    Picture render() const {
        Picture picture(width, height);
        // Light comes from above and in front, so both halves of a sprite shade alike.
        const float lightX = 0.0f, lightY = -0.62f, lightZ = 0.78f;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                int layer = layerOf[index(x, y)];
                if (layer < 0) continue;
                const Shape& shape = layers[layer].shape;
                const Material& material = materials[layers[layer].material];
                bool rim = shape.hasRim && (isEmpty(x - 1, y) || isEmpty(x + 1, y) ||
                                            isEmpty(x, y - 1) || isEmpty(x, y + 1));
                Colour c;
                if (material.flat) {
                    c = material.ramp[2];
                } else if (rim) {
                    c = material.ramp[0];
                } else {
                    float cx = x + 0.5f, cy = y + 0.5f;
                    float gx = heightOf(shape, cx + 0.5f, cy) - heightOf(shape, cx - 0.5f, cy);
                    float gy = heightOf(shape, cx, cy + 0.5f) - heightOf(shape, cx, cy - 0.5f);
                    float length = std::sqrt(gx * gx + gy * gy + 1.0f);
                    float light = (-gx * lightX - gy * lightY + lightZ) / length;
                    int level = light < 0.45f ? 1 : light < 0.8f ? 2 : light < 0.93f ? 3 : 4;
                    c = material.ramp[level];
                }
                picture.at(x, y) = packColour(c);
            }
        }
        return picture;
    }

private:
    struct Layer {
        Shape shape;
        int material;
    };
    int designWidth;
    int designHeight;
    int width;
    int height;
    std::vector<int> layerOf;  // topmost layer of every pixel, -1 where nothing is painted
    std::vector<Layer> layers;
    std::vector<Material> materials;

    size_t index(int x, int y) const { return static_cast<size_t>(y) * width + x; }
    bool isEmpty(int x, int y) const {
        return x < 0 || y < 0 || x >= width || y >= height || layerOf[index(x, y)] < 0;
    }
    // Shapes are designed on the full sprite size and drawn a unit smaller on every side, so that
    // the outermost ring stays see-through. At the design size a unit is a pixel and every factor
    // of `unit` is exactly 1, so the game's pictures come out as they always have.
    float heightOf(const Shape& shape, float x, float y) const {
        float scale = static_cast<float>(designWidth) / static_cast<float>(designWidth - 2);
        float unit = static_cast<float>(designWidth) / static_cast<float>(width);
        float u = std::fabs(x - width * 0.5f) * unit * scale;
        float v = (y - height * 0.5f) * unit * scale + designHeight * 0.5f;
        return shape.height(u, v) * scale / unit;
    }
};

Material ramp(Colour rim, Colour shadow, Colour body, Colour light, Colour highlight) {
    return {{rim, shadow, body, light, highlight}, false};
}

Material flatColour(Colour c) {
    return {{c, c, c, c, c}, true};
}

// ---------------------------------------------------------------------------------------------
// The four kinds of alien, 32 x 32, and the player's ship. Coordinates: u from the axis of
// symmetry (0 to 16), v from the top (0 to 32).

// The commander: an armoured shell in ivory and gold with a three-pointed crown, shoulder guards
// and a pair of claws beneath.
Picture makeCommander() {
    SpriteBuilder s(32, 32);
    int gold = s.addMaterial(
        ramp({70, 40, 4}, {150, 96, 10}, {214, 156, 28}, {246, 206, 72}, {255, 244, 170}));
    int ivory = s.addMaterial(
        ramp({64, 60, 76}, {150, 146, 170}, {206, 204, 222}, {236, 236, 246}, {255, 255, 255}));
    int visor = s.addMaterial(
        ramp({30, 6, 24}, {90, 10, 40}, {150, 20, 60}, {200, 40, 80}, {240, 120, 140}));
    int eye = s.addMaterial(flatColour({255, 70, 60}));
    int gem = s.addMaterial(flatColour({90, 230, 255}));

    // Claws first, so the shell covers their roots.
    s.paint(stroke({{5.0f, 22.0f}, {7.5f, 27.0f}, {5.5f, 30.0f}}, 1.3f), gold);
    s.paint(ellipse(12.5f, 17.0f, 3.5f, 5.0f), gold);  // shoulder guards
    s.paint(polygon({{0.0f, 8.0f},
                     {9.0f, 9.0f},
                     {10.5f, 15.0f},
                     {9.0f, 22.0f},
                     {5.0f, 26.0f},
                     {0.0f, 27.5f}}),
            ivory);
    // Crown: a band with three points, the middle one tallest.
    s.paint(box(0.0f, 7.0f, 8.5f, 10.0f), gold);
    s.paint(polygon({{-1.0f, 7.5f}, {0.0f, 1.5f}, {2.5f, 7.5f}}), gold);
    s.paint(polygon({{3.5f, 7.5f}, {6.5f, 3.5f}, {8.5f, 7.5f}}), gold);
    s.paint(ellipse(0.0f, 8.5f, 1.4f, 1.2f), gem);
    // Visor with two eyes, and a gold plate down the chest.
    s.paint(polygon({{0.0f, 12.0f}, {7.5f, 12.5f}, {7.0f, 15.5f}, {0.0f, 17.0f}}), visor);
    s.paint(ellipse(4.0f, 14.2f, 1.6f, 1.1f), eye);
    s.paint(polygon({{0.0f, 19.0f}, {3.0f, 20.0f}, {2.0f, 24.5f}, {0.0f, 25.5f}}), gold);
    return s.render();
}

// The red alien: a slim body with swept bat-like wings and feelers.
Picture makeRed() {
    SpriteBuilder s(32, 32);
    int wing = s.addMaterial(
        ramp({60, 6, 10}, {130, 16, 24}, {196, 34, 40}, {232, 80, 70}, {255, 160, 130}));
    int membrane = s.addMaterial(
        ramp({60, 6, 10}, {110, 20, 30}, {150, 36, 46}, {178, 60, 64}, {200, 90, 90}));
    int body = s.addMaterial(
        ramp({70, 24, 4}, {170, 70, 10}, {230, 120, 30}, {250, 170, 70}, {255, 220, 150}));
    int eye = s.addMaterial(flatColour({250, 255, 230}));
    int pupil = s.addMaterial(flatColour({40, 10, 10}));

    // Wings: a leading edge sweeping up and out, with a scalloped trailing edge.
    Shape wingShape = polygon({{2.0f, 12.0f},
                               {8.0f, 7.0f},
                               {14.0f, 3.5f},
                               {15.5f, 8.0f},
                               {15.0f, 19.0f},
                               {12.0f, 16.0f},
                               {9.5f, 20.0f},
                               {6.5f, 17.0f},
                               {3.0f, 21.0f}});
    s.paint(wingShape, wing);
    s.paint(polygon({{5.0f, 13.0f}, {12.0f, 8.5f}, {13.0f, 14.0f}, {9.0f, 16.5f}, {6.0f, 15.5f}}),
            membrane);
    s.paint(stroke({{5.0f, 13.5f}, {12.5f, 6.5f}}, 0.6f), wing);  // wing ribs
    s.paint(stroke({{6.5f, 15.0f}, {12.5f, 12.0f}}, 0.6f), wing);
    // Body and head.
    s.paint(ellipse(0.0f, 17.0f, 4.5f, 9.0f), body);
    s.paint(ellipse(0.0f, 10.0f, 4.5f, 4.0f), body);
    s.paint(stroke({{1.5f, 7.0f}, {3.5f, 2.5f}, {5.5f, 1.5f}}, 0.6f), body);  // feelers
    s.paint(polygon({{0.0f, 25.0f}, {2.0f, 25.0f}, {0.0f, 30.5f}}), body);    // stinger
    s.paint(ellipse(2.0f, 10.5f, 2.0f, 1.8f), eye);
    s.paint(ellipse(2.3f, 11.0f, 1.1f, 1.3f), pupil);
    // Body stripes.
    s.paint(box(0.0f, 17.5f, 3.0f, 18.4f), wing);
    s.paint(box(0.0f, 20.5f, 2.5f, 21.4f), wing);
    return s.render();
}

// The purple alien: a round dome with big eyes and six curling tentacles.
Picture makePurple() {
    SpriteBuilder s(32, 32);
    int skin = s.addMaterial(
        ramp({40, 8, 60}, {96, 30, 140}, {146, 62, 200}, {186, 110, 236}, {232, 190, 255}));
    int tentacle = s.addMaterial(
        ramp({40, 8, 60}, {84, 24, 120}, {122, 46, 170}, {160, 84, 210}, {200, 140, 240}));
    int eyeWhite = s.addMaterial(flatColour({240, 250, 255}));
    int pupil = s.addMaterial(flatColour({20, 120, 60}));
    int mouth = s.addMaterial(flatColour({60, 10, 70}));

    // Tentacles hang below the dome and curl outwards at their tips.
    auto tentacleStroke = [](float rootU, float spread, float length, float phase) {
        std::vector<std::pair<float, float>> points;
        for (int i = 0; i <= 8; ++i) {
            float t = i / 8.0f;
            float u = rootU + spread * t * t + std::sin(t * 5.5f + phase) * 1.2f;
            points.push_back({u, 17.0f + length * t});
        }
        return points;
    };
    s.paint(stroke(tentacleStroke(1.5f, 1.0f, 12.5f, 0.0f), 1.2f), tentacle);
    s.paint(stroke(tentacleStroke(5.5f, 3.5f, 11.0f, 1.2f), 1.2f), tentacle);
    s.paint(stroke(tentacleStroke(9.5f, 3.5f, 8.5f, 2.4f), 1.1f), tentacle);
    s.paint(ellipse(0.0f, 12.5f, 12.0f, 10.5f), skin);  // the dome
    // Spots on the dome.
    s.paint(ellipse(7.0f, 6.5f, 1.3f, 1.0f), tentacle);
    s.paint(ellipse(0.0f, 4.0f, 1.6f, 1.0f), tentacle);
    // Eyes and mouth.
    s.paint(ellipse(4.5f, 12.0f, 3.0f, 3.4f), eyeWhite);
    s.paint(ellipse(4.0f, 12.8f, 1.5f, 1.9f), pupil);
    s.paint(polygon({{0.0f, 17.0f}, {3.0f, 16.5f}, {0.0f, 18.8f}}), mouth);
    return s.render();
}

// The green alien: a beetle with a split shell, six legs and two antennae.
Picture makeGreen() {
    SpriteBuilder s(32, 32);
    int shell = s.addMaterial(
        ramp({8, 50, 14}, {30, 110, 30}, {60, 170, 50}, {110, 214, 80}, {190, 250, 150}));
    int dark =
        s.addMaterial(ramp({8, 40, 12}, {20, 70, 22}, {34, 100, 34}, {50, 130, 44}, {80, 160, 64}));
    int spot = s.addMaterial(flatColour({230, 230, 70}));
    int eye = s.addMaterial(flatColour({255, 120, 20}));

    // Legs: three jointed pairs.
    s.paint(stroke({{5.0f, 14.0f}, {10.0f, 11.0f}, {13.5f, 7.0f}}, 0.8f), dark);
    s.paint(stroke({{6.0f, 18.0f}, {11.5f, 18.0f}, {14.5f, 22.0f}}, 0.8f), dark);
    s.paint(stroke({{5.0f, 22.0f}, {9.0f, 26.0f}, {10.5f, 30.0f}}, 0.8f), dark);
    // Antennae.
    s.paint(stroke({{1.5f, 5.0f}, {3.0f, 2.0f}, {6.0f, 1.0f}}, 0.6f), dark);
    // Head, thorax and abdomen.
    s.paint(ellipse(0.0f, 6.5f, 3.5f, 3.0f), dark);
    s.paint(ellipse(0.0f, 11.5f, 5.5f, 3.5f), shell);
    s.paint(ellipse(0.0f, 20.5f, 8.0f, 8.5f), shell);
    s.paint(box(0.0f, 14.0f, 0.6f, 28.5f), dark);  // the split between the wing cases
    s.paint(ellipse(4.0f, 19.0f, 1.4f, 1.4f), spot);
    s.paint(ellipse(4.5f, 24.0f, 1.1f, 1.1f), spot);
    s.paint(ellipse(2.0f, 6.0f, 1.0f, 1.0f), eye);
    return s.render();
}

// The player's ship: a silver arrowhead with a blue canopy, swept wings with red tips and twin
// engines glowing at the back. The game's picture is 32 pixels across; the icons are larger.
Picture makeShip(int pixelsAcross = 32) {
    SpriteBuilder s(32, 32, pixelsAcross);
    int hull = s.addMaterial(
        ramp({50, 56, 74}, {130, 138, 160}, {186, 192, 210}, {222, 226, 238}, {255, 255, 255}));
    int trim = s.addMaterial(
        ramp({70, 10, 10}, {150, 26, 26}, {210, 50, 44}, {240, 100, 80}, {255, 170, 150}));
    int canopy = s.addMaterial(
        ramp({10, 30, 70}, {20, 70, 150}, {40, 120, 220}, {100, 180, 250}, {200, 240, 255}));
    int flame = s.addMaterial(flatColour({255, 180, 40}));
    int flameCore = s.addMaterial(flatColour({255, 250, 200}));

    s.paint(ellipse(6.5f, 29.0f, 1.5f, 2.2f), flame);  // engine glow under the nozzles
    s.paint(ellipse(6.5f, 28.5f, 0.8f, 1.2f), flameCore);
    s.paint(polygon({{3.0f, 14.0f}, {14.5f, 22.0f}, {15.0f, 26.5f}, {3.0f, 25.0f}}), hull);
    s.paint(polygon({{11.5f, 20.0f}, {15.0f, 22.5f}, {15.0f, 26.5f}, {11.5f, 26.0f}}), trim);
    s.paint(box(4.5f, 19.0f, 8.5f, 27.5f), hull);  // engine pods
    s.paint(box(5.0f, 26.0f, 8.0f, 27.5f), trim);
    s.paint(polygon({{0.0f, 1.0f}, {2.0f, 6.0f}, {4.5f, 16.0f}, {4.5f, 26.0f}, {0.0f, 27.0f}}),
            hull);
    s.paint(polygon({{0.0f, 7.0f}, {1.8f, 10.0f}, {2.2f, 15.0f}, {0.0f, 16.0f}}), canopy);
    s.paint(box(0.0f, 19.0f, 1.0f, 24.0f), trim);
    return s.render();
}

// The title's letters and digits, for the canvas's image font: the built-in 5x5 text's shapes
// with every dot a bevelled block of titleDot pixels, gold at the top shading to orange at the
// bottom. The glyphs stand side by side in one strip in the order of titleFontCharacters, each
// between columns of pure black (which is how the font finds them) and with a margin of a nearly
// black blue on each side, so that the letters stand apart when printed 2 pixels from each other.
constexpr const char* titleFontCharacters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
constexpr int titleDot = 8;
constexpr int titleMargin = 3;
constexpr int glyphSide = 5;

Picture makeTitleFont() {
    Canvas glyphSource(0, 0, nullptr, 0);
    glyphSource.initCharset();
    struct Span {
        int slot, first, last;  // the glyph's slot and its first and last columns with a dot
    };
    std::vector<Span> spans;
    int width = 1;
    for (const char* c = titleFontCharacters; *c != '\0'; ++c) {
        const unsigned char lower =
            static_cast<unsigned char>(*c >= 'A' && *c <= 'Z' ? *c + 32 : *c);
        const int slot = glyphSource.charMap[lower];
        Span span{slot, glyphSide, -1};
        for (int column = 0; column < glyphSide; ++column) {
            for (int row = 0; row < glyphSide; ++row) {
                if (glyphSource.glyphs[slot][row][column] == 'o') {
                    span.first = std::min(span.first, column);
                    span.last = std::max(span.last, column);
                }
            }
        }
        spans.push_back(span);
        width += (span.last - span.first + 1) * titleDot + 2 * titleMargin + 1;
    }
    const int height = glyphSide * titleDot;
    Picture picture(width, height);
    const Colour margin = {0, 0, 1};
    const Colour top = {255, 236, 130};
    const Colour bottom = {232, 96, 28};
    int x = 1;
    for (const Span& span : spans) {
        const int glyphWidth = (span.last - span.first + 1) * titleDot + 2 * titleMargin;
        for (int y = 0; y < height; ++y) {
            for (int i = 0; i < glyphWidth; ++i) picture.at(x + i, y) = packColour(margin);
        }
        for (int row = 0; row < glyphSide; ++row) {
            for (int column = span.first; column <= span.last; ++column) {
                if (glyphSource.glyphs[span.slot][row][column] != 'o') continue;
                const int left = x + titleMargin + (column - span.first) * titleDot;
                for (int dy = 0; dy < titleDot; ++dy) {
                    const int y = row * titleDot + dy;
                    const float t = static_cast<float>(y) / static_cast<float>(height - 1);
                    Colour c = {static_cast<int>(top.red + (bottom.red - top.red) * t),
                                static_cast<int>(top.green + (bottom.green - top.green) * t),
                                static_cast<int>(top.blue + (bottom.blue - top.blue) * t)};
                    for (int dx = 0; dx < titleDot; ++dx) {
                        // Light on the block's upper and left edges, shade on the others.
                        int shade = 0;
                        if (dy == 0 || dx == 0) shade = 40;
                        if (dy == titleDot - 1 || dx == titleDot - 1) shade = -90;
                        picture.at(left + dx, y) =
                            packColour({c.red + shade, c.green + shade, c.blue + shade});
                    }
                }
            }
        }
        x += glyphWidth + 1;
    }
    return picture;
}

struct Output {
    std::string name;
    Picture picture;
};

// The program's icon at each size a desktop's icon theme asks for: the player's ship.
std::vector<Output> makeIcons() {
    std::vector<Output> icons;
    for (int size : {32, 64, 128, 256}) {
        icons.push_back({"zorvane-" + std::to_string(size) + ".png", makeShip(size)});
    }
    return icons;
}

}  // namespace

int main(int argc, char** argv) {
    const bool icons = argc == 3 && std::string(argv[1]) == "--icons";
    if (argc != 2 && !icons) {
        std::fprintf(stderr, "usage: %s <output-folder>\n       %s --icons <output-folder>\n",
                     argv[0], argv[0]);
        return 2;
    }
    FreeImage_Initialise(FALSE);
    const std::string folder = argv[argc - 1];
    std::vector<Output> outputs;
    if (icons) {
        outputs = makeIcons();
    } else {
        outputs.push_back({"background.png", makeBackground()});
        outputs.push_back({"commander.png", makeCommander()});
        outputs.push_back({"red.png", makeRed()});
        outputs.push_back({"purple.png", makePurple()});
        outputs.push_back({"green.png", makeGreen()});
        outputs.push_back({"ball.png", makeShip()});
        outputs.push_back({"title_font.png", makeTitleFont()});
    }
    int status = 0;
    for (const Output& output : outputs) {
        std::string path = folder + "/" + output.name;
        if (!savePng(output.picture, path)) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            status = 1;
        }
    }
    FreeImage_DeInitialise();
    return status;
}
