// QuietStandardError: standard error sent to nowhere for as long as the object lives, for calls
// into libraries that print their own diagnostics (a sound library without a sound card prints
// a dozen lines) where the caller reports the failure itself in one line. Called around device
// opening only, on the main thread, while no other thread writes to standard error.
#pragma once

class QuietStandardError {
public:
    QuietStandardError();
    ~QuietStandardError();

    QuietStandardError(const QuietStandardError&) = delete;
    QuietStandardError& operator=(const QuietStandardError&) = delete;

private:
    int kept;  // a duplicate of the original standard error, or -1 when nothing was redirected
};
