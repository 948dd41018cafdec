// Without a display SDL falls back to a driver that shows nothing: that is refused with a reason,
// unless a headless driver was asked for by name.
#include "app/display/display_check.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

// Sets or clears the environment variables SDL reads, restoring them at the end.
class DisplayEnvironment : public testing::Test {
protected:
    const char* names[3] = {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"};
    std::string saved[3];
    bool wasSet[3] = {};

    void SetUp() override {
        for (int i = 0; i < 3; ++i) {
            const char* value = std::getenv(names[i]);
            wasSet[i] = value != nullptr;
            if (value != nullptr) saved[i] = value;
            unsetenv(names[i]);
        }
    }
    void TearDown() override {
        SDL_Quit();
        for (int i = 0; i < 3; ++i) {
            if (wasSet[i]) {
                setenv(names[i], saved[i].c_str(), 1);
            } else {
                unsetenv(names[i]);
            }
        }
    }
};

TEST_F(DisplayEnvironment, AFallbackToAHiddenDriverIsRefusedWithAReason) {
    struct Case {
        const char* display;  // null: unset
        const char* driver;
    };
    const Case cases[] = {
        {nullptr, nullptr},          // nothing set: SDL falls back on its own
        {":9999", nullptr},          // a display that is not there
        {nullptr, "offscreen,x11"},  // named, but only as part of a list SDL does not take
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.display ? c.display : "(no DISPLAY)") + ", " +
                     (c.driver ? c.driver : "(no SDL_VIDEODRIVER)"));
        if (c.display != nullptr) setenv("DISPLAY", c.display, 1);
        if (c.driver != nullptr) setenv("SDL_VIDEODRIVER", c.driver, 1);
        if (SDL_Init(SDL_INIT_VIDEO) != 0) continue;  // nothing at all: the caller reports it
        std::string reason;
        const char* driver = SDL_GetCurrentVideoDriver();
        const bool shows = videoDriverShowsWindows(&reason);
        if (c.driver != nullptr && driver != nullptr && std::string(driver) == "offscreen") {
            EXPECT_TRUE(shows);  // SDL took the list and chose the named headless driver
        } else {
            EXPECT_FALSE(shows) << "driver " << (driver ? driver : "none");
            EXPECT_FALSE(reason.empty());
        }
        SDL_Quit();
        unsetenv("DISPLAY");
        unsetenv("SDL_VIDEODRIVER");
    }
}

TEST_F(DisplayEnvironment, AHeadlessDriverAskedForByNameRuns) {
    for (const char* driver : {"dummy", "offscreen"}) {
        SCOPED_TRACE(driver);
        setenv("SDL_VIDEODRIVER", driver, 1);
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        std::string reason;
        EXPECT_TRUE(videoDriverShowsWindows(&reason));
        EXPECT_TRUE(reason.empty());
        SDL_Quit();
    }
}

}  // namespace
