/*
 * Builds files, a pipe and a link in a temporary folder and checks what opening and reading them
 * by path gives. Both calls hand back a reason in words when they refuse, so the tests compare
 * that text as well as the result.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/regular_file.h"
#include "test_temp_env.h"

namespace {

struct OpenCase {
    std::string path;
    const char *why;  // "" when the file opens
};

// Only regular files open, and nothing blocks: a named pipe with no writer
// and an endless device are refused at once.
TEST(RegularFile, OpensOnlyRegularFilesWithoutBlocking) {
    TempEnv env;
    TempEnv::write_file(env.work() + "/plain.txt", "some text");
    ASSERT_EQ(::mkfifo((env.work() + "/pipe").c_str(), 0600), 0);
    // The link lies in an ordinary folder, so the refusal has to come from the device it points
    // to.
    ASSERT_EQ(::symlink("/dev/zero", (env.work() + "/zero").c_str()), 0);
    const OpenCase cases[] = {
        {env.work() + "/plain.txt", ""},
        {env.work(), "is a folder"},
        {env.work() + "/missing", "no such file"},
        {env.work() + "/pipe", "not a regular file"},
        {env.work() + "/zero", "not a regular file"},
        {"", "no file name"},
    };
    for (const OpenCase &c : cases) {
        std::string why;
        std::uint64_t size = 0;
        const int fd = open_regular_file(c.path, why, &size);
        if (c.why[0] == '\0') {
            ASSERT_GE(fd, 0) << c.path << ": " << why;
            // "some text" is nine bytes long.
            EXPECT_EQ(size, 9u);
            ::close(fd);
        } else {
            EXPECT_LT(fd, 0) << c.path;
            EXPECT_EQ(why, c.why) << c.path;
        }
    }
}

TEST(RegularFile, ReadsNoMoreThanTheLimit) {
    TempEnv env;
    const std::string path = env.work() + "/ten.bin";
    TempEnv::write_file(path, "0123456789");
    std::string data, why;
    EXPECT_TRUE(read_regular_file(path, 10, data, why)) << why;
    EXPECT_EQ(data, "0123456789");
    // data still holds ten bytes from the call above, so the empty check below shows that a
    // refused read clears it.
    EXPECT_FALSE(read_regular_file(path, 9, data, why));
    EXPECT_EQ(why, "larger than 9 bytes");
    EXPECT_TRUE(data.empty());
}

}  // namespace
