// Display: the window the game is shown in, and the showing of each frame. Owns SDL's window, its
// renderer and its streaming texture. The picture fills the window with its shape kept and black
// bars where the shapes differ, scaled by the renderer or, when that is faster, by the display
// itself. The window can be switched to desktop full screen and back.
//
// The display also hands out the memory the game's frame is drawn in (framePixels): where the
// window's own pixels hold the picture as it is (a window of the picture's size with SDL's
// software renderer, the usual case under X11), the frame is drawn straight into them and nothing
// is copied; else into memory of the display's own, from which the picture is scaled straight
// into the window. The overlays draw over the frame where it lies. Only the tiles that changed
// since the last present are handed to the window system.
//
// A frame shown again (paused, the game not drawing) must not get its overlays over the last
// ones, or a dimming overlay would darken it frame after frame. After each present a few marker
// pixels are written where the game's next frame is certain to cover them (its background covers
// the whole screen each tick): markers found intact mean no frame was drawn since. The first such
// frame is kept as it was last shown, and each one after it starts again from that copy, so the
// overlays draw over the same pixels each time. The overlays drawn over the last frame of play
// (the heads-up display: opaque text and pictures) come out the same drawn twice.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "app/config/settings.h"
#include "app/display/frame_tiles.h"
#include "app/display/nearest_scaler.h"
#include "render/canvas.h"
#include "session/overlays/frame_overlay.h"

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
    // The renderer draws into the window's own pixels (SDL's software renderer): they can then be
    // written directly, and keep what was written from one frame to the next.
    bool outputKeepsFrames = false;
    bool barsShown = false;  // since the window's pixels were last made, when scaling itself

    // The renderer's streaming texture keeps what was written in its locked memory from one lock
    // to the next, at the same place (SDL's OpenGL and software renderers keep it in memory of
    // their own, handed to the graphics card at the unlock): the frame can be drawn there when
    // the renderer scales it, and is not copied in.
    bool textureKeepsFrames = false;
    bool textureLocked = false;

    // Where the frame lies (width x height, rows framePitch words apart): the window's own pixels
    // when frameInWindow is set, the locked texture's memory when frameInTexture is, else
    // picture.
    uint32_t* frameMemory = nullptr;
    int32_t framePitch = 0;
    bool frameInWindow = false;
    bool frameInTexture = false;
    SDL_Surface* surface = nullptr;  // the window's pixels as last read, not owned
    // The window's pixels the frame last left, as the session may still draw in them until it is
    // handed framePixels again; null after that.
    uint32_t* movedFrom = nullptr;
    std::vector<uint32_t> picture;  // the frame's memory when the window's cannot be
    std::vector<uint32_t> kept;     // a frame shown again, as it was first shown
    bool keptValid = false;         // kept holds the frame being shown again
    // The marker pixels written after the last present, and what they covered; none before the
    // first.
    static constexpr int32_t markerCount = 5;
    int32_t markerAt[markerCount] = {};  // offsets in frameMemory
    uint32_t markerCovered[markerCount] = {};
    bool markersPlaced = false;
    FrameTiles tiles;
    std::vector<uint64_t> keptPrints;   // the fingerprints of kept's tiles
    std::vector<uint64_t> shownPrints;  // of the picture last shown, overlays included
    std::vector<uint64_t> framePrints;  // of the frame being presented
    std::vector<FrameTiles::Span> spans;
    std::vector<SDL_Rect> rects;
    bool showEverything = true;    // the next present hands over the whole picture
    int64_t pixelsHandedOver = 0;  // of the picture, by the last present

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

    // The memory the game's next frame is to be drawn in, width x height pixels, rows *pitch
    // words apart, holding the game's last frame: for the front end to hand to the session before
    // each step, as the window's pixels move when its size changes. Valid until the next call.
    uint32_t* framePixels(int32_t* pitch);

    // Shows the frame (width x height) with each overlay drawn over it in the order given, scaled
    // to the window. A frame drawn in framePixels' memory gets the overlays where it lies; any
    // other frame is copied there first and only read.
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
    // The window's own pixels when they can hold the picture as it is, else null.
    SDL_Surface* windowTakingFrame();
    // The window's own pixels when the display can scale the picture into them, else null.
    SDL_Surface* windowTakingScaledFrame();
    // Puts the frame in frameMemory (a frame shown again from the kept copy), lets the overlays
    // draw over it, then finds the tiles that changed since the last present.
    // ownFrame: the frame was drawn in frameMemory (or in the window pixels it left).
    void compose(bool ownFrame, const Canvas& frame, std::initializer_list<FrameOverlay*> overlays);
    // Whether the game drew in frameMemory since the last present; puts back what the markers
    // covered when it did not.
    bool drawnSinceShown();
    void placeMarkers();
    // The streaming texture's memory, locked, when the frame can be drawn in it (the renderer
    // scales the picture, and keeps the memory's pixels from one lock to the next), else null.
    uint32_t* textureTakingFrame(int32_t* pitch);
    // Moves the frame out of the window's pixels into picture, while they still exist.
    void leaveWindowPixels();
    // Sees a change of the window's size before the renderer does, and what asks for it all to
    // be shown again.
    static int watchWindow(void* display, SDL_Event* event);
    // Hands the changed tiles of the window's own pixels to the window system.
    void showWindowPixels();
    // Shows the frame scaled by the display itself into the window's pixels; false, having given
    // the scaling back to the renderer, when it cannot.
    bool presentScaledItself();
    // Hands the picture to the renderer's texture (copied in, unless drawn in its memory) and
    // lets the renderer scale it.
    void presentThroughRenderer();
};
