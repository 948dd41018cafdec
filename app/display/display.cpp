#include "app/display/display.h"

#include <cassert>
#include <cstdio>
#include <cstring>

#include "app/display/window_fit.h"
#include "platform/console.h"
#include "platform/fatal_error.h"

namespace {

constexpr int bytesPerPixel = 4;

// What failed and SDL's reason, on one line.
bool failWith(const char* what, std::string* error) {
    *error = std::string(what) + ": " + SDL_GetError();
    return false;
}

// A renderer that draws with the processor, as under a virtual X server or without a graphics
// driver.
bool isSoftware(const SDL_RendererInfo& info) {
    return (info.flags & SDL_RENDERER_SOFTWARE) != 0 || std::strcmp(info.name, "software") == 0;
}

// The names OpenGL gives its rasterisers that run on the processor (Mesa's, as under a virtual X
// server or without a graphics driver).
constexpr const char* softwareRasterisers[] = {"llvmpipe", "softpipe", "Software Rasterizer",
                                               "swrast"};
constexpr unsigned glRendererName = 0x1F01;  // GL_RENDERER

// The renderers whose streaming textures lock memory of SDL's own that keeps its pixels, at the
// same place, from one lock to the next (others may hand out a new buffer each time).
constexpr const char* lockKeepingRenderers[] = {"opengl", "opengles2", "opengles", "software"};

bool keepsLockedPixels(SDL_Renderer* renderer) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) != 0) return false;
    for (const char* name : lockKeepingRenderers) {
        if (std::strcmp(info.name, name) == 0) return true;
    }
    return false;
}

// Whether the renderer draws through an OpenGL that the processor runs. Such an OpenGL scales and
// shows each frame at several times the processor's cost of a software renderer that hands its
// pixels straight to the window system.
bool drawsWithSoftwareOpenGl(SDL_Renderer* renderer) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) != 0 || std::strncmp(info.name, "opengl", 6) != 0) {
        return false;
    }
    // The renderer's context is current once it is made.
    using GetString = const unsigned char* (*)(unsigned);
    const auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned char* name = getString != nullptr ? getString(glRendererName) : nullptr;
    if (name == nullptr) return false;
    for (const char* rasteriser : softwareRasterisers) {
        if (std::strstr(reinterpret_cast<const char*>(name), rasteriser) != nullptr) return true;
    }
    return false;
}

}  // namespace

Display::~Display() {
    close();
}

int Display::watchWindow(void* display, SDL_Event* event) {
    auto* self = static_cast<Display*>(display);
    if (event->type != SDL_WINDOWEVENT || self->window == nullptr ||
        event->window.windowID != SDL_GetWindowID(self->window)) {
        return 0;
    }
    switch (event->window.event) {
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESTORED:
            // The window system lost what the window showed: all of it goes again.
            self->showEverything = true;
            self->barsShown = false;
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            // The window's pixels are about to be made anew (the renderer's own watch, after
            // this one, does it at once): the frame leaves them while they still exist.
            self->leaveWindowPixels();
            self->showEverything = true;
            self->barsShown = false;
            break;
        default:
            break;
    }
    return 0;
}

bool Display::open(int32_t pictureWidth, int32_t pictureHeight, const Settings& settings,
                   std::string* error) {
    width = pictureWidth;
    height = pictureHeight;
    // The first window is the largest whole multiple of the picture that fits the usable area
    // of the display, or the scale asked for when that fits. A larger one is lowered for this run
    // only: the settings keep the player's choice, which may fit another display.
    SDL_Rect usable{0, 0, 0, 0};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = SDL_Rect{0, 0, 0, 0};
    const int scale = firstWindowScale(settings.scale, usable.w, usable.h, width, height, maxScale);
    if (settings.scale != 0 && scale != settings.scale) {
        printWarning("scale %d (a %dx%d window) does not fit the display's %dx%d; using scale %d",
                     settings.scale, width * settings.scale, height * settings.scale, usable.w,
                     usable.h, scale);
    }
    const int position = scale == 1 ? windowX : static_cast<int>(SDL_WINDOWPOS_CENTERED);
    // Named and shown once its renderer is settled, which may take a second window.
    const Uint32 flags = SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI |
                         (settings.fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    const auto createWindow = [&] {
        return SDL_CreateWindow("", position, scale == 1 ? windowY : position, width * scale,
                                height * scale, flags);
    };
    window = createWindow();
    if (window == nullptr) return failWith("Cannot create the window", error);
    // Watching before any renderer does, so that it sees a change of size first.
    SDL_AddEventWatch(watchWindow, this);
    // Read when the texture is created: sharp pixels unless smooth scaling was asked for.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, settings.smooth ? "linear" : "nearest");
    // A software renderer hands its pixels straight to the window system, not through an OpenGL
    // texture of the window's size (SDL's default where OpenGL is at hand), which costs several
    // times more where the processor runs that OpenGL too. The variable of the same name wins.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");

    renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    // Without a graphics driver an OpenGL renderer is the processor's work all the same, at
    // several times the cost of the software renderer with the display scaling the picture
    // itself; with sharp pixels, and unless a renderer was asked for by name, the software
    // renderer it is, in a window that has never had an OpenGL context.
    if (renderer != nullptr && !settings.smooth && SDL_GetHint(SDL_HINT_RENDER_DRIVER) == nullptr &&
        drawsWithSoftwareOpenGl(renderer)) {
        SDL_DestroyRenderer(renderer);
        SDL_DestroyWindow(window);
        window = nullptr;
        renderer = nullptr;
        window = createWindow();
        if (window == nullptr) {
            SDL_DelEventWatch(watchWindow, this);
            return failWith("Cannot create the window", error);
        }
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    }
    setFatalErrorOwner(window);
    fullScreen = settings.fullScreen;
    if (fullScreen) SDL_ShowCursor(SDL_DISABLE);
    // Named only now, so that nothing looking for the game's window finds one about to go.
    SDL_SetWindowTitle(window, "Zorvane");
    SDL_ShowWindow(window);
    if (renderer == nullptr) renderer = SDL_CreateRenderer(window, -1, 0);
    if (renderer == nullptr) {
        failWith("Cannot create a renderer", error);
        close();
        return false;
    }
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, SDL_ALPHA_OPAQUE);
    integerScale = settings.integerScale;
    SDL_RendererInfo info;
    const bool software = SDL_GetRendererInfo(renderer, &info) == 0 && isSoftware(info);
    outputKeepsFrames = software;
    chooseScaling(software && !settings.smooth);

    texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                width, height);
    if (texture == nullptr) {
        failWith("Cannot create the screen texture", error);
        close();
        return false;
    }
    textureKeepsFrames = keepsLockedPixels(renderer);
    return true;
}

void Display::chooseScaling(bool itself) {
    scalesItself = itself;
    scaler = NearestScaler();
    barsShown = false;
    if (itself) return;
    // The renderer scales the picture to the drawable area (in pixels, so high-DPI displays
    // count their real pixels), keeps its shape and leaves black bars where the shapes differ.
    SDL_RenderSetLogicalSize(renderer, width, height);
    SDL_RenderSetIntegerScale(renderer, integerScale ? SDL_TRUE : SDL_FALSE);
}

void Display::close() {
    if (window == nullptr) return;
    if (textureLocked) SDL_UnlockTexture(texture);
    textureLocked = false;
    frameInTexture = false;
    setFatalErrorOwner(nullptr);
    SDL_DelEventWatch(watchWindow, this);
    if (texture != nullptr) SDL_DestroyTexture(texture);
    if (renderer != nullptr) SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    texture = nullptr;
    frameMemory = nullptr;
    frameInWindow = false;
    surface = nullptr;
    kept.clear();
    keptValid = false;
    markersPlaced = false;
    picture.clear();
    renderer = nullptr;
    window = nullptr;
}

std::string Display::describe() const {
    SDL_RendererInfo info;
    const char* name = SDL_GetRendererInfo(renderer, &info) == 0 ? info.name : "unknown";
    // At the picture's own size a software renderer's window takes the frame as it is drawn.
    return std::string(name) + " renderer, the picture scaled by " +
           (scalesItself ? "the display" : "the renderer") +
           (outputKeepsFrames    ? ", drawn in the window's own pixels at 1x"
            : textureKeepsFrames ? ", drawn in the texture's own memory"
                                 : "");
}

// Vertical sync paces the loop only when the renderer really waits for a display of at most
// 60 Hz; a software renderer (as under a virtual X server) does not wait at all.
bool Display::presentWaitsForDisplay() const {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) != 0) return false;
    if ((info.flags & SDL_RENDERER_PRESENTVSYNC) == 0) return false;
    if (isSoftware(info)) return false;
    SDL_DisplayMode mode;
    if (SDL_GetWindowDisplayMode(window, &mode) != 0) return false;
    return mode.refresh_rate >= 50 && mode.refresh_rate <= 60;
}

namespace {

// The window's pixels take the canvas's words as they are: 32 bits, blue in the low byte.
bool takesCanvasWords(const SDL_Surface* surface) {
    if (surface == nullptr || surface->pixels == nullptr || surface->pitch % bytesPerPixel != 0) {
        return false;
    }
    const Uint32 format = surface->format->format;
    return format == SDL_PIXELFORMAT_RGB888 || format == SDL_PIXELFORMAT_ARGB8888;
}

// Copies a width x height block between two buffers of pixel words.
void copyBlock(const uint32_t* from, int32_t fromPitch, uint32_t* to, int32_t toPitch,
               int32_t blockWidth, int32_t blockHeight) {
    const size_t rowBytes = static_cast<size_t>(blockWidth) * bytesPerPixel;
    if (fromPitch == blockWidth && toPitch == blockWidth) {
        std::memcpy(to, from, rowBytes * blockHeight);
        return;
    }
    for (int32_t y = 0; y < blockHeight; ++y, from += fromPitch, to += toPitch) {
        std::memcpy(to, from, rowBytes);
    }
}

}  // namespace

SDL_Surface* Display::windowTakingFrame() {
    // Only a software renderer leaves the window's own pixels to be written.
    if (!outputKeepsFrames) return nullptr;
    SDL_Surface* windowPixels = SDL_GetWindowSurface(window);
    if (!takesCanvasWords(windowPixels) || windowPixels->w != width || windowPixels->h != height) {
        return nullptr;
    }
    return windowPixels;
}

SDL_Surface* Display::windowTakingScaledFrame() {
    if (!outputKeepsFrames) return nullptr;
    SDL_Surface* windowPixels = SDL_GetWindowSurface(window);
    return takesCanvasWords(windowPixels) ? windowPixels : nullptr;
}

void Display::leaveWindowPixels() {
    if (!frameInWindow) return;
    movedFrom = frameMemory;
    copyBlock(frameMemory, framePitch, picture.data(), width, width, height);
    for (int32_t i = 0; i < markerCount; ++i) {
        const int32_t x = markerAt[i] % framePitch;
        const int32_t y = markerAt[i] / framePitch;
        markerAt[i] = y * width + x;
    }
    frameMemory = picture.data();
    framePitch = width;
    frameInWindow = false;
    surface = nullptr;
    showEverything = true;
}

uint32_t* Display::framePixels(int32_t* pitch) {
    if (picture.empty()) {
        // The game's screen starts black.
        tiles.fit(width, height);
        picture.assign(static_cast<size_t>(width) * height, 0);
        kept.resize(picture.size());
        keptPrints.resize(tiles.count());
        framePrints.resize(tiles.count());
        shownPrints.resize(tiles.count());
        tiles.fingerprint(picture.data(), width, shownPrints.data());
        frameMemory = picture.data();
        framePitch = width;
        frameInWindow = false;
        showEverything = true;
    }
    // The session is handed the new memory now.
    movedFrom = nullptr;
    SDL_Surface* into = windowTakingFrame();
    int32_t texturePitch = 0;
    uint32_t* inTexture = into == nullptr ? textureTakingFrame(&texturePitch) : nullptr;
    uint32_t* memory = picture.data();
    int32_t memoryPitch = width;
    if (into != nullptr) {
        memory = static_cast<uint32_t*>(into->pixels);
        memoryPitch = into->pitch / bytesPerPixel;
    } else if (inTexture != nullptr) {
        memory = inTexture;
        memoryPitch = texturePitch;
    }
    if (memory != frameMemory || memoryPitch != framePitch) {
        // The frame moves with its markers; the window gets all of it at the next present.
        copyBlock(frameMemory, framePitch, memory, memoryPitch, width, height);
        for (int32_t i = 0; i < markerCount; ++i) {
            markerAt[i] = markerAt[i] / framePitch * memoryPitch + markerAt[i] % framePitch;
        }
        frameMemory = memory;
        framePitch = memoryPitch;
        showEverything = true;
    }
    surface = into;
    frameInWindow = into != nullptr;
    frameInTexture = inTexture != nullptr;
    if (textureLocked && !frameInTexture) {
        SDL_UnlockTexture(texture);
        textureLocked = false;
    }
    *pitch = framePitch;
    return frameMemory;
}

uint32_t* Display::textureTakingFrame(int32_t* pitch) {
    if (!textureKeepsFrames || scalesItself) return nullptr;
    void* locked = nullptr;
    int lockedPitch = 0;
    if (textureLocked) {
        *pitch = framePitch;
        return frameMemory;
    }
    if (SDL_LockTexture(texture, nullptr, &locked, &lockedPitch) != 0 || locked == nullptr) {
        return nullptr;
    }
    textureLocked = true;
    *pitch = lockedPitch / bytesPerPixel;
    return static_cast<uint32_t*>(locked);
}

bool Display::drawnSinceShown() {
    if (!markersPlaced) return true;
    bool drawn = false;
    for (int32_t i = 0; i < markerCount; ++i) {
        drawn = drawn || frameMemory[markerAt[i]] != ~markerCovered[i];
    }
    if (!drawn) {
        for (int32_t i = 0; i < markerCount; ++i) frameMemory[markerAt[i]] = markerCovered[i];
    }
    markersPlaced = false;
    return drawn;
}

void Display::placeMarkers() {
    // The corners and the middle: no drawing of the game's leaves all five alone.
    const int32_t xs[markerCount] = {0, width - 1, 0, width - 1, width / 2};
    const int32_t ys[markerCount] = {0, 0, height - 1, height - 1, height / 2};
    for (int32_t i = 0; i < markerCount; ++i) {
        markerAt[i] = ys[i] * framePitch + xs[i];
        markerCovered[i] = frameMemory[markerAt[i]];
        frameMemory[markerAt[i]] = ~markerCovered[i];
    }
    markersPlaced = true;
}

void Display::compose(bool ownFrame, const Canvas& frame,
                      std::initializer_list<FrameOverlay*> overlays) {
    if (ownFrame) {
        if (drawnSinceShown()) {
            keptValid = false;
        } else if (!keptValid) {
            // The first frame shown again: kept as it was shown.
            copyBlock(frameMemory, framePitch, kept.data(), width, width, height);
            keptPrints = shownPrints;
            keptValid = true;
        } else {
            // Shown again once more: the tiles the last overlays changed come back from the copy.
            const int32_t tileCount = tiles.count();
            for (int32_t tile = 0; tile < tileCount; ++tile) {
                if (shownPrints[tile] == keptPrints[tile]) continue;
                const FrameTiles::Span at = tiles.tileSpan(tile);
                copyBlock(kept.data() + static_cast<ptrdiff_t>(at.y) * width + at.x, width,
                          frameMemory + static_cast<ptrdiff_t>(at.y) * framePitch + at.x,
                          framePitch, at.width, at.height);
            }
        }
    } else {
        // Another frame (the demonstration's): copied in.
        markersPlaced = false;
        keptValid = false;
        copyBlock(frame.pixels, frame.pitch, frameMemory, framePitch, width, height);
    }
    for (FrameOverlay* overlay : overlays) overlay->draw(frameMemory, width, height, framePitch);
    tiles.fingerprint(frameMemory, framePitch, framePrints.data());
    pixelsHandedOver =
        tiles.changedSpans(shownPrints.data(), framePrints.data(), showEverything, &spans);
    shownPrints.swap(framePrints);
    showEverything = false;
}

void Display::present(const Canvas& frame, std::initializer_list<FrameOverlay*> overlays) {
    assert(frame.width == width && frame.height == height);
    // A frame drawn elsewhere is copied in: the memory is looked up first, as the window's
    // pixels may have moved. (One drawn in the memory was drawn since the last look, with no
    // events between to move them.)
    // A frame drawn in window pixels since left (a switch to full screen after the step) was
    // moved with them.
    const bool ownFrame =
        frame.pixels == frameMemory || (movedFrom != nullptr && frame.pixels == movedFrom);
    if (!ownFrame) {
        int32_t pitch = 0;
        framePixels(&pitch);
    }
    compose(ownFrame, frame, overlays);
    if (frameInWindow) {
        showWindowPixels();
    } else if (!(scalesItself && presentScaledItself())) {
        presentThroughRenderer();
    }
    // Another frame is copied in whole each time, and needs none.
    if (ownFrame) placeMarkers();
}

void Display::showWindowPixels() {
    // Scaled again later, the picture is placed anew with its bars.
    barsShown = false;
    rects.clear();
    for (const FrameTiles::Span& span : spans) {
        rects.push_back(SDL_Rect{span.x, span.y, span.width, span.height});
    }
    if (!rects.empty()) {
        SDL_UpdateWindowSurfaceRects(window, rects.data(), static_cast<int>(rects.size()));
    }
}

void Display::presentThroughRenderer() {
    barsShown = false;
    void* locked = nullptr;
    int pitch = 0;
    if (frameInTexture) {
        // Drawn in the texture's memory: the unlock hands it to the renderer.
        SDL_UnlockTexture(texture);
        textureLocked = false;
    } else if (SDL_LockTexture(texture, nullptr, &locked, &pitch) == 0 && locked != nullptr) {
        copyBlock(frameMemory, framePitch, static_cast<uint32_t*>(locked), pitch / bytesPerPixel,
                  width, height);
        SDL_UnlockTexture(texture);
    }
    SDL_RenderClear(renderer);
    SDL_RenderCopy(renderer, texture, nullptr, nullptr);
    SDL_RenderPresent(renderer);
    if (frameInTexture) {
        // Locked again at once: the markers and the next frame go in the same memory, which
        // keeps this frame.
        if (SDL_LockTexture(texture, nullptr, &locked, &pitch) == 0 && locked == frameMemory) {
            textureLocked = true;
        } else {
            // Not where it was after all: drawn in the display's own memory from now on, the
            // whole frame handed over.
            if (locked != nullptr) SDL_UnlockTexture(texture);
            textureKeepsFrames = false;
            frameInTexture = false;
            copyBlock(frameMemory, framePitch, picture.data(), width, width, height);
            frameMemory = picture.data();
            framePitch = width;
            showEverything = true;
        }
    }
}

bool Display::presentScaledItself() {
    SDL_Surface* output = windowTakingScaledFrame();
    if (output == nullptr) {
        // No pixels of the window to write: the renderer scales from now on.
        chooseScaling(false);
        return false;
    }
    const int32_t outputPitch = output->pitch / bytesPerPixel;
    auto* outputPixels = static_cast<uint32_t*>(output->pixels);
    bool everything = false;
    if (!barsShown || output->w != scaler.outputWidth || output->h != scaler.outputHeight) {
        // New pixels of the window: the bars are drawn once, then each frame only what changed.
        scaler.fit(width, height, output->w, output->h, integerScale);
        scaler.clearBars(outputPixels, outputPitch);
        barsShown = true;
        everything = true;
    }
    rects.clear();
    if (everything) {
        scaler.scale(frameMemory, framePitch,
                     outputPixels + static_cast<ptrdiff_t>(scaler.top) * outputPitch + scaler.left,
                     outputPitch);
        rects.push_back(SDL_Rect{0, 0, output->w, output->h});
    } else {
        // Each run of changed tiles scaled once, into its own part of the window.
        for (const FrameTiles::Span& span : spans) {
            SDL_Rect written{0, 0, 0, 0};
            scaler.scaleBlock(frameMemory, framePitch, span.x, span.y, span.x + span.width,
                              span.y + span.height, outputPixels, outputPitch, &written.x,
                              &written.y, &written.w, &written.h);
            if (written.w > 0 && written.h > 0) rects.push_back(written);
        }
    }
    if (!rects.empty()) {
        SDL_UpdateWindowSurfaceRects(window, rects.data(), static_cast<int>(rects.size()));
    }
    return true;
}

void Display::setIntegerScale(bool on) {
    integerScale = on;
    if (scalesItself) {
        // The picture is placed again, with its bars, on the next frame.
        scaler = NearestScaler();
        barsShown = false;
    } else {
        SDL_RenderSetIntegerScale(renderer, on ? SDL_TRUE : SDL_FALSE);
    }
}

void Display::setSmooth(bool on) {
    if (texture != nullptr) {
        SDL_SetTextureScaleMode(texture, on ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    }
    const bool itself = outputKeepsFrames && !on;
    if (itself != scalesItself) chooseScaling(itself);
}

void Display::toggleFullScreen() {
    if (SDL_SetWindowFullscreen(window, fullScreen ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
        return;
    fullScreen = !fullScreen;
    SDL_ShowCursor(fullScreen ? SDL_DISABLE : SDL_ENABLE);
}
