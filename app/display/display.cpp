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
                         (settings.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    const auto createWindow = [&] {
        return SDL_CreateWindow("", position, scale == 1 ? windowY : position, width * scale,
                                height * scale, flags);
    };
    window = createWindow();
    if (window == nullptr) return failWith("Cannot create the window", error);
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
        renderer = nullptr;
        window = createWindow();
        if (window == nullptr) return failWith("Cannot create the window", error);
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    }
    setFatalErrorOwner(window);
    fullScreen = settings.fullscreen;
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
    return true;
}

void Display::chooseScaling(bool itself) {
    scalesItself = itself;
    if (itself) {
        // The renderer copies one to one: no logical size, no scale.
        SDL_RenderSetLogicalSize(renderer, 0, 0);
        composed.resize(static_cast<size_t>(width) * height);
        return;
    }
    if (outputTexture != nullptr) SDL_DestroyTexture(outputTexture);
    outputTexture = nullptr;
    scaler = NearestScaler();
    // The renderer scales the picture to the drawable area (in pixels, so high-DPI displays
    // count their real pixels), keeps its shape and leaves black bars where the shapes differ.
    SDL_RenderSetLogicalSize(renderer, width, height);
    SDL_RenderSetIntegerScale(renderer, integerScale ? SDL_TRUE : SDL_FALSE);
}

void Display::close() {
    if (window == nullptr) return;
    setFatalErrorOwner(nullptr);
    if (outputTexture != nullptr) SDL_DestroyTexture(outputTexture);
    if (texture != nullptr) SDL_DestroyTexture(texture);
    if (renderer != nullptr) SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    outputTexture = nullptr;
    texture = nullptr;
    renderer = nullptr;
    window = nullptr;
}

std::string Display::describe() const {
    SDL_RendererInfo info;
    const char* name = SDL_GetRendererInfo(renderer, &info) == 0 ? info.name : "unknown";
    return std::string(name) + " renderer, the picture scaled by " +
           (scalesItself ? "the display" : "the renderer");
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

void Display::compose(const Canvas& frame, std::initializer_list<FrameOverlay*> overlays,
                      uint32_t* to, int32_t pitch) const {
    // One block when the rows line up, else row by row.
    const size_t rowBytes = static_cast<size_t>(width) * bytesPerPixel;
    if (pitch == width && frame.pitch == width) {
        std::memcpy(to, frame.pixels, rowBytes * height);
    } else {
        for (int32_t y = 0; y < height; ++y) {
            std::memcpy(to + static_cast<size_t>(y) * pitch,
                        frame.pixels + static_cast<size_t>(y) * frame.pitch, rowBytes);
        }
    }
    for (FrameOverlay* overlay : overlays) overlay->draw(to, width, height, pitch);
}

void Display::present(const Canvas& frame, std::initializer_list<FrameOverlay*> overlays) {
    assert(frame.width == width && frame.height == height);
    if (scalesItself && presentScaledItself(frame, overlays)) return;
    void* locked = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(texture, nullptr, &locked, &pitch) == 0 && locked != nullptr) {
        compose(frame, overlays, static_cast<uint32_t*>(locked), pitch / bytesPerPixel);
        SDL_UnlockTexture(texture);
    }
    SDL_RenderClear(renderer);
    SDL_RenderCopy(renderer, texture, nullptr, nullptr);
    SDL_RenderPresent(renderer);
}

bool Display::fitOutputTexture() {
    int outputWidth = 0;
    int outputHeight = 0;
    if (SDL_GetRendererOutputSize(renderer, &outputWidth, &outputHeight) != 0) return false;
    if (outputTexture != nullptr && outputWidth == scaler.outputWidth &&
        outputHeight == scaler.outputHeight) {
        return true;
    }
    if (outputTexture != nullptr) SDL_DestroyTexture(outputTexture);
    // In the window's own format where it is one of the two the frame can be copied into as it
    // is, so that the renderer's copy is a plain copy too.
    const Uint32 windowFormat = SDL_GetWindowPixelFormat(window);
    const Uint32 format = windowFormat == static_cast<Uint32>(SDL_PIXELFORMAT_RGB888)
                              ? windowFormat
                              : static_cast<Uint32>(SDL_PIXELFORMAT_ARGB8888);
    outputTexture =
        SDL_CreateTexture(renderer, format, SDL_TEXTUREACCESS_STREAMING, outputWidth, outputHeight);
    if (outputTexture == nullptr) return false;
    scaler.fit(width, height, outputWidth, outputHeight, integerScale);
    barsShown = false;
    // The bars are drawn once; each frame then writes only the picture.
    void* locked = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(outputTexture, nullptr, &locked, &pitch) != 0 || locked == nullptr) {
        return false;
    }
    scaler.clearBars(static_cast<uint32_t*>(locked), pitch / bytesPerPixel);
    SDL_UnlockTexture(outputTexture);
    return true;
}

bool Display::presentScaledItself(const Canvas& frame,
                                  std::initializer_list<FrameOverlay*> overlays) {
    if (!fitOutputTexture()) {
        // No texture of the output's size: the renderer scales from now on.
        chooseScaling(false);
        return false;
    }
    const SDL_Rect visible{scaler.left, scaler.top, scaler.right - scaler.left,
                           scaler.bottom - scaler.top};
    // At the picture's own size the frame goes straight into the texture; scaled, it is composed
    // at its own size first, so that the overlays draw on the picture's pixels.
    const bool oneToOne = scaler.outputWidth == width && scaler.outputHeight == height;
    if (!oneToOne) compose(frame, overlays, composed.data(), width);
    void* locked = nullptr;
    int pitch = 0;
    if (visible.w > 0 && visible.h > 0 &&
        SDL_LockTexture(outputTexture, &visible, &locked, &pitch) == 0 && locked != nullptr) {
        if (oneToOne) {
            compose(frame, overlays, static_cast<uint32_t*>(locked), pitch / bytesPerPixel);
        } else {
            scaler.scale(composed.data(), width, static_cast<uint32_t*>(locked),
                         pitch / bytesPerPixel);
        }
        SDL_UnlockTexture(outputTexture);
    }
    // A renderer that keeps its output from one frame to the next has the bars already.
    if (outputKeepsFrames && barsShown) {
        SDL_RenderCopy(renderer, outputTexture, &visible, &visible);
    } else {
        SDL_RenderCopy(renderer, outputTexture, nullptr, nullptr);
        barsShown = true;
    }
    SDL_RenderPresent(renderer);
    return true;
}

void Display::setIntegerScale(bool on) {
    integerScale = on;
    if (scalesItself) {
        // The output texture is fitted again, with its bars, on the next frame.
        if (outputTexture != nullptr) SDL_DestroyTexture(outputTexture);
        outputTexture = nullptr;
        scaler = NearestScaler();
    } else {
        SDL_RenderSetIntegerScale(renderer, on ? SDL_TRUE : SDL_FALSE);
    }
}

void Display::setSmooth(bool on) {
    if (texture != nullptr) {
        SDL_SetTextureScaleMode(texture, on ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    }
    const bool itself = outputKeepsFrames && !on;
    if (itself != scalesItself) {
        if (outputTexture != nullptr) SDL_DestroyTexture(outputTexture);
        outputTexture = nullptr;
        scaler = NearestScaler();
        chooseScaling(itself);
    }
}

void Display::toggleFullScreen() {
    if (SDL_SetWindowFullscreen(window, fullScreen ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
        return;
    fullScreen = !fullScreen;
    SDL_ShowCursor(fullScreen ? SDL_DISABLE : SDL_ENABLE);
}
