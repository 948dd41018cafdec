/*
 * Builds the session's setup from the command-line options and the player's settings, adding the
 * name offered first and SDL's names for keys and buttons.
 */
#include "app/desktop_setup.h"

#include <SDL.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

#include "app/version.h"
#include "platform/clock.h"
#include "session/menus/name_entry.h"

namespace {

// The last name entered wins; otherwise the login from $USER, or from the password database when
// $USER is unset or empty, goes through NameEntry::fromLogin. Empty when neither gives a name.
std::string offeredName(const Settings& settings) {
    if (!settings.playerName.empty()) return settings.playerName;
    const char* login = std::getenv("USER");
    if (login == nullptr || *login == '\0') {
        const passwd* entry = getpwuid(getuid());
        login = entry != nullptr ? entry->pw_name : nullptr;
    }
    return login != nullptr ? NameEntry::fromLogin(login) : std::string();
}

}  // namespace

SessionSetup desktopSetup(const Options& options, const PlayerSettings& settings,
                          const Replay* shown) {
    SessionSetup setup;
    difficultyFromName(settings.run.difficulty.c_str(), &setup.difficulty);
    // A game is recorded only when a recording path was given.
    setup.record = !options.recordPath.empty();
    setup.shown = shown;
    setup.muted = settings.run.muted;
    setup.counterFrequency = counterFrequency();
    setup.capabilities = FrontEndCapabilities::all();
    setup.options = settings.playerOptions();
    setup.playerName = offeredName(settings.run);
    setup.version = zorvaneVersion;
    // The session gets a key's or button's name from its code through these lambdas, which cast
    // the code to SDL's type.
    setup.keyName = [](int32_t code) {
        return SDL_GetScancodeName(static_cast<SDL_Scancode>(code));
    };
    setup.buttonName = [](int32_t code) {
        return SDL_GameControllerGetStringForButton(static_cast<SDL_GameControllerButton>(code));
    };
    return setup;
}
