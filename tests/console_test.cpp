// The one-line warnings on standard error: the prefix, the text formatted as by printf, the one
// newline, and a text longer than any buffer a caller might guess at, kept whole.
#include "platform/console.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

TEST(PrintWarningTest, WritesOneWholeLineWithThePrefix) {
    const std::string longPath = "/scores/" + std::string(9000, 'x') + ".table";
    const struct {
        const char* what;
        std::function<void()> warn;
        std::string expected;
    } cases[] = {
        {"plain text", [] { printWarning("the recording stops"); },
         "warning: the recording stops\n"},
        {"formatted",
         [] { printWarning("the recording stops at frame %llu: %s", 60ull, "too many keys"); },
         "warning: the recording stops at frame 60: too many keys\n"},
        {"a path longer than a page", [&] { printWarning("cannot save %s", longPath.c_str()); },
         "warning: cannot save " + longPath + "\n"},
        {"percent signs in the text", [] { printWarning("%s", "/tmp/100%d"); },
         "warning: /tmp/100%d\n"},
    };
    for (const auto& item : cases) {
        testing::internal::CaptureStderr();
        item.warn();
        EXPECT_EQ(testing::internal::GetCapturedStderr(), item.expected) << item.what;
    }
}

}  // namespace
