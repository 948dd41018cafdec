#include "platform/fatal_error.h"

#include <SDL.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

// How the box ends with the game. SDL turns SIGTERM and SIGINT into quit events, which nothing
// reads while a box is up, and on X11 it shows the box from a child process it forks and waits
// for. Ending the game on those signals is therefore not enough, whether from a handler or from a
// thread that waits for them: SDL's child, whose id we never learn, would stay on the screen with
// its box. So the box is shown from a child of our own that leads a process group of its own
// (SDL's child joins it) and that the kernel signals when the game ends, however it ends
// (PR_SET_PDEATHSIG); it then kills its whole group. The game itself only has to end: a plain
// handler calling _exit, which is async-signal-safe, needs no state and so cannot race with the
// fork.

namespace {

SDL_Window* owner = nullptr;
std::atomic<bool> boxAllowed{true};
std::atomic<bool> failing{false};  // some thread is giving up
thread_local bool failingHere = false;

void setHandler(int signal, void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
}

// In the game while the box is up: a request to stop is obeyed as closing the box would be.
void endGame(int) {
    _exit(1);
}

// Unless the signal is ignored, as a script's background job has SIGINT, and as SDL leaves it.
void endGameOn(int signal) {
    struct sigaction current {};
    if (sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_IGN) return;
    setHandler(signal, endGame);
}

// In the box's process group: the box and SDL's process showing it end together.
void endBoxGroup(int) {
    kill(0, SIGKILL);
}

// The forked child: shows the box and ends once it is closed. endBoxGroup may kill only a group of
// its own, so without one it shows nothing.
[[noreturn]] void showBoxInChild(const char* message, pid_t game) {
    if (setpgid(0, 0) != 0) _exit(1);
    setHandler(SIGTERM, endBoxGroup);
    setHandler(SIGINT, endBoxGroup);
    // Out of the terminal's foreground group now: a line Xlib writes must not stop the box.
    setHandler(SIGTTOU, SIG_IGN);
    // Checked after asking, so that a game that ended before the request is seen too.
    if (prctl(PR_SET_PDEATHSIG, SIGTERM) != 0 || getppid() != game) _exit(1);
    SDL_ShowSimpleMessageBox(0, "ERROR", message, owner);
    _exit(0);
}

// Shows the box and returns once it is closed or cannot be shown.
void showBox(const char* message) {
    endGameOn(SIGTERM);
    endGameOn(SIGINT);
    // This thread waits for the box; it at least must take the signals.
    sigset_t stops;
    sigemptyset(&stops);
    sigaddset(&stops, SIGTERM);
    sigaddset(&stops, SIGINT);
    pthread_sigmask(SIG_UNBLOCK, &stops, nullptr);
    const pid_t game = getpid();
    const pid_t box = fork();
    if (box == 0) showBoxInChild(message, game);
    if (box < 0) return;  // no box; the message is on standard error already
    while (waitpid(box, nullptr, 0) == -1 && errno == EINTR) {
    }
}

}  // namespace

void setFatalErrorOwner(void* window) {
    owner = static_cast<SDL_Window*>(window);
}

void setFatalErrorBoxAllowed(bool allowed) {
    boxAllowed = allowed;
}

void fatalError(const char* message) {
    std::fprintf(stderr, "%s\n", message);
    // Failing again while giving up (in a destructor run by exit) ends at once; another thread
    // failing meanwhile waits for the end the first one brings.
    if (failingHere) _exit(1);
    failingHere = true;
    if (failing.exchange(true)) {
        for (;;) pause();
    }
    if (boxAllowed) showBox(message);
    std::exit(1);
}
