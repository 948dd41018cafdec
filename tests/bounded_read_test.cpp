// Bounded reads of untrusted files: only regular files up to the bound are read, and anything
// else is refused with a message naming the file.
#include "platform/bounded_read.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstddef>
#include <string>

#include "tests/support/image_files.h"

namespace {

TEST(BoundedReadTest, ReadsOnlySmallRegularFiles) {
    ScratchFolder folder;
    // With a bound of 16, "exact" sits right on it and "over" one byte past, so the table pins the
    // limit as inclusive: 16 bytes are read and 17 are TooLarge.
    constexpr size_t bound = 16;
    writeBytes(folder.path("empty"), "");
    writeBytes(folder.path("exact"), std::string(bound, 'a'));
    writeBytes(folder.path("over"), std::string(bound + 1, 'b'));
    // Three bytes built with an explicit length, holding a zero and 0xff, check that contents come
    // back byte for byte rather than cut at the zero.
    writeBytes(folder.path("binary"), std::string("\0\xff\x01", 3));
    // A folder and a named pipe exist but are not regular files, so both must be Failed.
    mkdir(folder.path("folder").c_str(), 0700);
    mkfifo(folder.path("pipe").c_str(), 0600);
    const struct {
        const char* name;
        BoundedRead result;
        std::string contents;
    } cases[] = {
        {"absent", BoundedRead::Missing, ""},
        {"empty", BoundedRead::Read, ""},
        {"exact", BoundedRead::Read, std::string(bound, 'a')},
        {"binary", BoundedRead::Read, std::string("\0\xff\x01", 3)},
        {"over", BoundedRead::TooLarge, ""},
        {"folder", BoundedRead::Failed, ""},
        {"pipe", BoundedRead::Failed, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Starting from "stale" shows that every result, Missing and the failures too, leaves
        // contents as the table expects, empty where nothing was read.
        std::string contents = "stale";
        std::string error;
        EXPECT_EQ(readFileBounded(folder.path(c.name), bound, &contents, &error), c.result);
        EXPECT_EQ(contents, c.contents);
        // Only Failed and TooLarge must name the path; Missing is not checked for a message.
        if (c.result == BoundedRead::Failed || c.result == BoundedRead::TooLarge) {
            EXPECT_NE(error.find(folder.path(c.name)), std::string::npos) << error;
        }
    }
}

}  // namespace
