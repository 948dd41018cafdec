// Whole-file writes that a crash, a kill or a full disk can never leave half done: the old
// contents stay in place until the new ones are complete on disk.
#pragma once

#include <string>

// Writes contents to path through a temporary file in the same folder (written, flushed and
// synced), renamed over path, then syncs the folder so that the rename itself is on disk. On any
// failure the file at path is left exactly as it was, the temporary is removed and error (when
// given) gets one line naming the file and the system's reason. Called by whoever keeps a file
// of the player's: the score table, the settings.
bool writeFileAtomically(const std::string& path, const std::string& contents, std::string* error);

// Removes the temporaries a killed writeFileAtomically of path left beside it. Only for callers
// that hold a lock every writer of path takes, so that no temporary in use is removed.
void removeStaleTemporaries(const std::string& path);

// Renames from to to unless to already exists (then fails with EEXIST in errno): a file moved
// aside never replaces another. Returns false with errno set on failure.
bool renameWithoutReplacing(const std::string& from, const std::string& to);

// The steps of writeFileAtomically, for the tests' injected failures.
enum class AtomicWriteStep { None, Create, Write, Sync, Rename, SyncFolder };

// Test seam: from now on every writeFileAtomically fails at the given step with the given errno
// value, as a full disk or a failing device would (at Write, half the bytes are written first).
// AtomicWriteStep::None turns injection off.
void injectAtomicWriteFailure(AtomicWriteStep step, int errorNumber);
