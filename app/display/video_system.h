// VideoSystem: SDL started for a window, and shut down when the program is done with it. A video
// driver that shows nothing (SDL's fallback without a display) counts as no video at all, as the
// program would otherwise run unseen for ever. Gamepads are welcome, not needed: without them the
// keyboard alone plays. Objects that hold SDL's resources are declared after it, so that they are
// released before SDL_Quit.
#pragma once

#include <string>

class VideoSystem {
public:
    bool started = false;

    VideoSystem() = default;
    ~VideoSystem();
    VideoSystem(const VideoSystem&) = delete;
    VideoSystem& operator=(const VideoSystem&) = delete;

    // Starts video (and gamepads, if it can); false with one line saying why in *error.
    bool start(std::string* error);
};
