/*
 * Checks the parser of user-dirs.dirs on plain strings, then the folder lookups against the
 * environment and files that TempEnv sets up. Lookups are repeated after a change within one test,
 * so they must not keep an earlier answer.
 */
#include "platform/user_folders.h"

#include <gtest/gtest.h>

#include "test_temp_env.h"

struct UserDirsCase {
    const char *text;
    const char *expected;
};

TEST(UserFolders, DocumentsEntryOfUserDirs) {
    // An empty result means no usable entry. $HOME counts only as a whole name, so $HOMEWORK is
    // refused; of two entries the last one wins.
    const UserDirsCase cases[] = {
        {"XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n", "/h/Dokumente"},
        {"# comment\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_DOCUMENTS_DIR=\"/data/docs/\"\n", "/data/docs"},
        {"XDG_DOCUMENTS_DIR=\"$HOME\"\n", "/h"},
        {"XDG_DOCUMENTS_DIR=\"$HOME/My \\\"Docs\\\"\"", "/h/My \"Docs\""},
        {"XDG_DOCUMENTS_DIR=\"relative/docs\"\n", ""},
        {"XDG_DOCUMENTS_DIR=$HOME/unquoted\n", ""},
        {"XDG_DOCUMENTS_DIR=\"$HOMEWORK/x\"\n", ""},
        {"XDG_DOWNLOAD_DIR=\"$HOME/Downloads\"\n", ""},
        {"XDG_DOCUMENTS_DIR=\"$HOME/a\"\nXDG_DOCUMENTS_DIR=\"$HOME/b\"\n", "/h/b"},
    };
    for (const auto &c : cases) EXPECT_EQ(documents_from_user_dirs(c.text, "/h"), c.expected) << c.text;
}

TEST(UserFolders, DocumentsFollowUserDirsFileElseHomeDocuments) {
    TempEnv env;
    EXPECT_EQ(documents_folder(), env.home() + "/Documents");
    EXPECT_EQ(config_home(), env.home() + "/.config");

    TempEnv::write_file(env.home() + "/.config/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n");
    EXPECT_EQ(documents_folder(), env.home() + "/Papers");

    // A configuration folder of its own, without user-dirs.dirs.
    TempEnv::set("XDG_CONFIG_HOME", env.root() + "/cfg");
    EXPECT_EQ(config_home(), env.root() + "/cfg");
    // The Papers entry still exists under .config in the home folder, so this shows that it is no
    // longer consulted.
    EXPECT_EQ(documents_folder(), env.home() + "/Documents");
}

TEST(UserFolders, RelativeOrMissingVariablesAreNotUsed) {
    TempEnv env;
    TempEnv::set("XDG_CONFIG_HOME", "relative/cfg");
    TempEnv::set("XDG_RUNTIME_DIR", "run");
    EXPECT_EQ(config_home(), env.home() + "/.config");
    // There is no fallback here, unlike config_home, which can build on HOME.
    EXPECT_EQ(runtime_folder(), "");
    TempEnv::unset("HOME");
    EXPECT_EQ(home_folder(), "");
    // XDG_CONFIG_HOME is still relative, so without HOME nothing is left to build a path from.
    EXPECT_EQ(config_home(), "");
    EXPECT_EQ(documents_folder(), "");
}
