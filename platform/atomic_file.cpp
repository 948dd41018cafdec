/*
 * Implements the atomic whole-file write: a unique temporary beside the target is created, set to
 * mode 0644, filled, synced and closed, then renamed over the target, and finally the folder is
 * synced. A file-wide injected step and errno let tests make one chosen step fail as the system
 * would. Each injection point sets errno before failing, so describe() reports it like a real
 * error. removeStaleTemporaries finds leftovers by the same name prefix the writer uses.
 */
#include "platform/atomic_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace {

AtomicWriteStep injectedStep = AtomicWriteStep::None;
int injectedError = 0;

// True only at the injected step, and then errno holds the injected value.
bool injected(AtomicWriteStep step) {
    if (injectedStep != step) return false;
    errno = injectedError;
    return true;
}

std::string baseName(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string temporaryPrefix(const std::string& path) {
    return "." + baseName(path) + ".tmp-";
}

// Examples: scores.txt gives ".", /scores.txt gives "/", and a/b/scores.txt gives "a/b".
std::string folderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

void describe(std::string* error, const char* what, const std::string& path) {
    if (error != nullptr) *error = std::string(what) + " " + path + ": " + std::strerror(errno);
}

// Writes all of the bytes, going on after short writes and interruptions.
bool writeAll(int fd, const char* data, size_t size) {
    if (injectedStep == AtomicWriteStep::Write) {
        // A full disk takes part of the data before it refuses the rest.
        const size_t half = size / 2;
        // With one byte or none, half is zero and nothing is written; a real write error here
        // returns with its own errno, not the injected one.
        if (half > 0 && write(fd, data, half) < 0) return false;
        injected(AtomicWriteStep::Write);
        return false;
    }
    while (size > 0) {
        const ssize_t written = write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

bool syncFolder(const std::string& folder) {
    if (injected(AtomicWriteStep::SyncFolder)) return false;
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool synced = fsync(fd) == 0;
    // The errno from fsync is kept across close, so the caller reports the sync failure.
    const int saved = errno;
    close(fd);
    errno = saved;
    return synced;
}

}  // namespace

bool writeFileAtomically(const std::string& path, const std::string& contents, std::string* error) {
    // A folder is never replaced, and no temporary is made beside it (in its parent) for nothing.
    struct stat existing;
    if (stat(path.c_str(), &existing) == 0 && S_ISDIR(existing.st_mode)) {
        errno = EISDIR;
        describe(error, "Cannot write", path);
        return false;
    }
    // The temporary sits beside the target so that the rename never crosses file systems; its
    // name is unique so that two writers never share one.
    const std::string folder = folderOf(path);
    std::string temporary = folder + "/" + temporaryPrefix(path) + "XXXXXX";
    // mkostemp rewrites the XXXXXX in place, so it needs a writable, NUL-terminated buffer.
    std::vector<char> name(temporary.begin(), temporary.end());
    name.push_back('\0');

    int fd = -1;
    if (!injected(AtomicWriteStep::Create)) fd = mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) {
        describe(error, "Cannot create a temporary file beside", path);
        return false;
    }
    temporary.assign(name.data());

    const char* failedStep = nullptr;
    // Set explicitly because mkostemp creates the file readable and writable by its owner only.
    if (fchmod(fd, 0644) != 0 || !writeAll(fd, contents.data(), contents.size())) {
        failedStep = "Cannot write";
    } else if (injected(AtomicWriteStep::Sync) || fsync(fd) != 0) {
        failedStep = "Cannot sync";
    }
    // The first failing step's errno is saved before close can overwrite it; a close failure is
    // reported only when nothing failed earlier.
    int saved = errno;
    if (close(fd) != 0 && failedStep == nullptr) {
        failedStep = "Cannot close";
        saved = errno;
    }
    if (failedStep == nullptr &&
        (injected(AtomicWriteStep::Rename) || rename(temporary.c_str(), path.c_str()) != 0)) {
        failedStep = "Cannot rename a temporary file over";
        saved = errno;
    }
    if (failedStep != nullptr) {
        // Removing the temporary leaves the target untouched; errno is restored afterwards because
        // unlink may change it.
        unlink(temporary.c_str());
        errno = saved;
        describe(error, failedStep, path);
        return false;
    }
    // The rename has already consumed the temporary, so nothing is removed here, yet the call
    // still returns false.
    if (!syncFolder(folder)) {
        // The new contents are in place; only their durability across a power cut is unsure.
        describe(error, "Cannot sync the folder of", path);
        return false;
    }
    return true;
}

void removeStaleTemporaries(const std::string& path) {
    const std::string folder = folderOf(path);
    const std::string prefix = temporaryPrefix(path);
    DIR* listing = opendir(folder.c_str());
    if (listing == nullptr) return;
    std::vector<std::string> stale;
    while (const dirent* entry = readdir(listing)) {
        if (std::strncmp(entry->d_name, prefix.c_str(), prefix.size()) == 0) {
            stale.push_back(folder + "/" + entry->d_name);
        }
    }
    // Names are collected first and unlinked only after closedir, so the folder does not change
    // while readdir walks it.
    closedir(listing);
    for (const std::string& name : stale) unlink(name.c_str());
}

// Plain global state, read by every later writeFileAtomically until it is reset with None.
void injectAtomicWriteFailure(AtomicWriteStep step, int errorNumber) {
    injectedStep = step;
    injectedError = errorNumber;
}
