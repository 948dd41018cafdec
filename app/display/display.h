// Display: the window the game is shown in, and the showing of each frame. Owns SDL's window, its
// renderer and the streaming textures the frame is copied into. The picture fills the window with
// its shape kept and black bars where the shapes differ, scaled by the renderer or, when that is
// faster, by the display itself; overlays draw over the copy. The window can be switched to
// desktop full screen and back.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "app/config/settings.h"
#include "app/display/nearest_scaler.h"
#include "render/canvas.h"
#include "session/frame_overlay.h"

class Display {
public:
    static constexpr int windowX = 100;  // where a window at 1x opens; larger ones are centred
    static constexpr int windowY = 100;

    int32_t width = 0;  // the picture's size, in pixels
    int32_t height = 0;
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;  // width x height: the frame with the overlays over it
    // In desktop full screen; read at the end, so that a switch made while playing is kept.
    bool fullScreen = false;
    bool integerScale = false;  // whole multiples of the picture only
    // The display scales the picture itself, repeating its pixels into a texture of the output's
    // size that the renderer copies one to one, rather than letting the renderer scale it. A
    // software renderer scales several times slower than that; a graphics card scales for free.
    bool scalesItself = false;
    NearestScaler scaler;
    std::vector<uint32_t> composed;  // the frame with the overlays over it, when scaling itself
    SDL_Texture* outputTexture = nullptr;  // the output's size, when scaling itself
    // The renderer's output keeps its pixels from one frame to the next, as a software renderer's
    // does (it draws into the window's own pixels): the bars are then copied once, not each frame.
    bool outputKeepsFrames = false;
    bool barsShown = false;  // since the output texture was last made

    Display() = default;
    ~Display();
    Display(const Display&) = delete;
    Display& operator=(const Display&) = delete;

    // Opens the window for a width x height picture as the settings ask (scale, full screen,
    // smooth or sharp pixels, whole multiples only), with its renderer and texture, and makes the
    // window the owner of the fatal-error box. Where OpenGL is run by the processor, as without a
    // graphics driver, it takes SDL's software renderer instead, unless smooth pixels or a
    // renderer by name (SDL_RENDER_DRIVER) were asked for. Call after SDL_Init(SDL_INIT_VIDEO).
    // When the window, the renderer or the texture cannot be made, returns false with one line
    // saying which and why in *error ("Cannot create the window: ..."), and leaves nothing open.
    bool open(int32_t width, int32_t height, const Settings& settings, std::string* error);

    // Who scales the picture to the window: the display itself (nearest neighbour), or the
    // renderer. open() chooses the display itself for a software renderer with sharp pixels.
    void chooseScaling(bool itself);

    // Releases the textures, the renderer and the window, in that order. Call before SDL_Quit
    // (the destructor calls it too, too late for that); a closed display ignores it.
    void close();

    // How frames are shown, on one line: the renderer's name and who scales the picture.
    std::string describe() const;

    // Whether presenting waits for a display of at most 60 Hz, so that it paces the frame loop.
    bool presentWaitsForDisplay() const;

    // Copies the frame (width x height), lets each overlay draw over the copy in the order given,
    // and shows it scaled to the window. The frame itself is only read.
    void present(const Canvas& frame, std::initializer_list<FrameOverlay*> overlays = {});

    // Keeps the picture to whole multiples of its size, or lets it fill what it can, from the next
    // frame on.
    void setIntegerScale(bool on);
    // Filters the scaled picture, or repeats its pixels, from the next frame on. With the software
    // renderer, sharp pixels are scaled by the display itself, as open() chooses.
    void setSmooth(bool on);

    // Switches between the window and desktop full screen; the pointer hides in full screen.
    // When the switch fails, nothing changes.
    void toggleFullScreen();

private:
    // Copies the frame to `to` (rows pitch words apart) and lets the overlays draw over the copy.
    void compose(const Canvas& frame, std::initializer_list<FrameOverlay*> overlays, uint32_t* to,
                 int32_t pitch) const;
    // Makes the output texture the output's size, with its bars drawn. False when it cannot.
    bool fitOutputTexture();
    // Shows the frame scaled by the display itself; false, having given the scaling back to the
    // renderer, when it cannot.
    bool presentScaledItself(const Canvas& frame, std::initializer_list<FrameOverlay*> overlays);
};
