// zorvane-server: the world scores. Plays every submitted recording again with the game's own
// code before it ranks it, keeps the boards in SQLite or PostgreSQL and serves them over HTTP.
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <CLI/CLI.hpp>

#include <cstdio>
#include <memory>
#include <string>
#include <thread>

#include "platform/data_folder.h"
#include "platform/fatal_error.h"
#include "platform/user_folders.h"
#include "server/board_store.h"
#include "server/http_server.h"
#include "server/postgres_database.h"
#include "server/recording_check.h"
#include "server/score_service.h"
#include "server/server_version.h"
#include "server/sqlite_database.h"
#include "server/verify_queue.h"

namespace {

// Begins every error line and names the program in the help and version output.
constexpr char programName[] = "zorvane-server";
// Loopback by default, so other machines reach the server only through --listen or a proxy.
constexpr char defaultListen[] = "127.0.0.1:8570";
// Placed in the user data folder when --database is not given.
constexpr char databaseFileName[] = "scores.sqlite";
// Recordings waiting a worker, beyond those being played: a second's worth of submissions.
constexpr unsigned waitingPerWorker = 4;

// Prints one line to stderr and returns exit status 1, so callers can write return failure(...).
int failure(const std::string& line) {
    std::fprintf(stderr, "%s: %s\n", programName, line.c_str());
    return 1;
}

// rfind at position 0 is a prefix test; anything without either scheme, including an empty value,
// is treated as an SQLite path.
bool isPostgresAddress(const std::string& database) {
    return database.rfind("postgresql://", 0) == 0 || database.rfind("postgres://", 0) == 0;
}

// The address with any password left out, for the start line.
std::string withoutPassword(const std::string& address) {
    const size_t scheme = address.find("://");
    const size_t at = address.find('@');
    if (scheme == std::string::npos || at == std::string::npos) return address;
    const size_t colon = address.find(':', scheme + 3);
    if (colon == std::string::npos || colon > at) return address;
    return address.substr(0, colon) + ":***" + address.substr(at);
}

}  // namespace

// Startup order is: block the signals, parse the options, check the data and web root, bind, open
// the database, prepare verifying, start the workers, then serve. On TERM or INT, HTTP stops
// before the queue does.
int main(int argc, char** argv) {
    // TERM and INT are taken by sigwait below: blocked here, before any thread starts, so that
    // every thread inherits the mask and none is interrupted.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    // A write to a socket the client has closed then fails with EPIPE instead of ending the
    // process.
    signal(SIGPIPE, SIG_IGN);

    std::string listen = defaultListen;
    std::string database;
    std::string webRoot;
    // hardware_concurrency may return 0, hence the floor after parsing; an explicit --workers is
    // held to 1 through 32 by its check.
    unsigned workers = std::thread::hardware_concurrency();
    int64_t perMinute = BoardStore::defaultPerMinute;
    int64_t perDay = BoardStore::defaultPerDay;
    bool behindProxy = false;
    CLI::App app("Zorvane's score server: plays every submitted game again before ranking it.",
                 programName);
    app.set_version_flag("--version", std::string(programName) + " " + serverVersion);
    app.add_option("--listen", listen, "ADDRESS:PORT to listen on (127.0.0.1:8570)");
    app.add_option("--database", database,
                   "An SQLite file, or a postgresql:// address "
                   "(default $XDG_DATA_HOME/zorvane/scores.sqlite)");
    app.add_option("--web-root", webRoot, "The browser build's folder, served under /play/");
    app.add_option("--workers", workers, "Recordings played at once (one a core)")
        ->check(CLI::Range(1u, 32u));
    app.add_option("--per-minute", perMinute,
                   "Submissions a token and an address may make a minute (6)")
        ->check(CLI::Range(int64_t{1}, int64_t{1000000}));
    app.add_option("--per-day", perDay, "Submissions a token and an address may make a day (200)")
        ->check(CLI::Range(int64_t{1}, int64_t{100000000}));
    app.add_flag("--behind-proxy", behindProxy,
                 "Count requests from the loopback against the address in X-Real-IP");
    // CLI11 reports help and version requests as exceptions, which exit with 0; any other parse
    // error exits with 1.
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        std::printf("%s", app.help().c_str());
        return 0;
    } catch (const CLI::CallForVersion& version) {
        std::printf("%s\n", version.what());
        return 0;
    } catch (const CLI::ParseError& error) {
        return failure(std::string(error.what()) + " (" + programName +
                       " --help lists the options)");
    }
    if (workers < 1) workers = 1;

    setFatalErrorBoxAllowed(false);
    // Without the game's data folder the server exits here, before binding or opening anything.
    if (!findDataFolder()) {
        return failure(std::string("Cannot find the game's pictures") + dataSearchNote());
    }
    if (!webRoot.empty()) {
        struct stat status {};
        if (stat(webRoot.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) {
            return failure("The web root " + webRoot + " is not a folder");
        }
    }
    // Before the database is touched, so that a port taken changes nothing.
    std::string error;
    HttpServer http;
    if (!http.bind(listen, &error)) return failure(error);

    std::unique_ptr<SqlDatabase> opened;
    std::string named;
    // The printed name hides a PostgreSQL password; an SQLite path is printed as given.
    if (isPostgresAddress(database)) {
        auto postgres = std::make_unique<PostgresDatabase>();
        if (!postgres->open(database)) return failure(postgres->error);
        opened = std::move(postgres);
        named = withoutPassword(database);
    } else {
        // With no --database, the user data folder is created if needed and the file is placed in
        // it.
        if (database.empty()) {
            const std::string folder = userDataFolder(&error);
            if (folder.empty() || !makeFolders(folder, &error)) return failure(error);
            database = folder + "/" + databaseFileName;
        }
        auto sqlite = std::make_unique<SqliteDatabase>();
        if (!sqlite->open(database)) return failure(sqlite->error);
        opened = std::move(sqlite);
        named = database;
    }
    BoardStore store;
    // Set before open, from the validated option values.
    store.attemptsPerMinute = perMinute;
    store.attemptsPerDay = perDay;
    if (!store.open(std::move(opened)))
        return failure("Cannot use the database " + named + ": " + store.error);

    // The game builds what it keeps for the whole run here, on one thread, before the workers.
    prepareVerifying();
    VerifyQueue queue;
    // Each worker plays one recording and has four more waiting: 4 workers give 4 × (1 + 4) = 20
    // recordings held at once.
    if (!queue.start(workers, workers * (1 + waitingPerWorker))) {
        return failure("Cannot start the verifying workers");
    }
    // store, queue and service all live on main's stack, and are wired before http.start so that
    // no request sees a null service.
    ScoreService service;
    service.store = &store;
    service.queue = &queue;
    http.service = &service;
    http.webRoot = webRoot;
    http.behindProxy = behindProxy;
    if (!http.start(&error)) return failure(error);
    std::printf("%s %s listening on http://%s, database %s, %u verifying workers\n", programName,
                serverVersion, http.boundAddress().c_str(), named.c_str(), workers);
    // Flushed so that a supervisor reading stdout through a pipe sees the start line at once.
    std::fflush(stdout);

    int signalNumber = 0;
    // Blocks until TERM or INT arrives; the signals stay pending for sigwait because they were
    // blocked before any thread started.
    sigwait(&stopSignals, &signalNumber);
    // HTTP stops first, letting the requests under way finish, and only then are the verifying
    // workers stopped.
    http.stop();
    queue.stop();
    std::printf("%s stopped\n", programName);
    return 0;
}
