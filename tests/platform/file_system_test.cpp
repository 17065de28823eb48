/*
 * Exercises file replacement, reading and folder creation on real files in a temporary
 * environment. The replacement tests look at the contents and also count folder entries, since a
 * leftover temporary file would not show in the contents.
 */
#include "platform/file_system.h"

#include <filesystem>
#include <gtest/gtest.h>

#include "test_temp_env.h"

namespace {

// Does not descend into subfolders, so a folder counts as one entry whatever it holds.
int entries_in(const std::string &folder) {
    int n = 0;
    for ([[maybe_unused]] const auto &entry : std::filesystem::directory_iterator(folder)) ++n;
    return n;
}

}  // namespace

TEST(FileSystem, AtomicReplaceWritesWholeFileAndLeavesNoTemporary) {
    TempEnv env;
    const std::string path = env.work() + "/record";
    // The length is given because the zero byte would otherwise end the string after "a".
    std::string binary("a\0b\xff", 4);
    ASSERT_TRUE(replace_file_atomically(path, "old contents"));
    ASSERT_TRUE(replace_file_atomically(path, binary));
    std::string read;
    ASSERT_TRUE(read_whole_file(path, read));
    EXPECT_EQ(read, binary);
    EXPECT_EQ(entries_in(env.work()), 1);
}

TEST(FileSystem, FailedReplaceKeepsTheOldStateAndCleansUp) {
    TempEnv env;
    // The target is a non-empty folder, so the final rename fails.
    const std::string target = env.work() + "/record";
    TempEnv::write_file(target + "/inside", "keep");
    EXPECT_FALSE(replace_file_atomically(target, "new"));
    EXPECT_TRUE(is_folder(target));
    EXPECT_EQ(TempEnv::read_file(target + "/inside"), "keep");
    // The one entry is the target folder itself; a second would be a temporary file left behind by
    // the failed rename.
    EXPECT_EQ(entries_in(env.work()), 1);
    // A missing folder: nothing to write into.
    EXPECT_FALSE(replace_file_atomically(env.work() + "/missing/record", "new"));
}

TEST(FileSystem, FoldersAndReading) {
    TempEnv env;
    const std::string folder = env.work() + "/sub";
    EXPECT_TRUE(make_folder(folder));
    EXPECT_TRUE(make_folder(folder));  // already there
    TempEnv::write_file(env.work() + "/file", "x");
    // An existing folder counts as success, but a file of that name does not, and missing parents
    // are not created.
    EXPECT_FALSE(make_folder(env.work() + "/file"));
    EXPECT_FALSE(make_folder(env.work() + "/no/such/parent"));
    EXPECT_TRUE(path_exists(env.work() + "/file"));
    EXPECT_FALSE(is_folder(env.work() + "/file"));
    std::string data = "stale";
    EXPECT_FALSE(read_whole_file(env.work() + "/nothing", data));
    ASSERT_TRUE(read_whole_file(env.work() + "/file", data));
    // A successful read replaces the old contents of the string instead of adding to them.
    EXPECT_EQ(data, "x");
}
