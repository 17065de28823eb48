/*
 * Checks where default settings come from and how values read from elsewhere are brought back into
 * range. Defaults are built from the amount of memory and from the database folders found beside
 * the program or in a data folder; the check functions then replace single values that the menus
 * do not offer. The last test turns the font fields into the description of the interface font.
 * Folders are made in a temporary environment, so no installed database can affect the result.
 */
#include <gtest/gtest.h>

#include "app/interface_font.h"
#include "app/settings_check.h"
#include "app/settings_defaults.h"
#include "platform/program_file.h"
#include "test_temp_env.h"

TEST(SettingsDefaults, MemorySizingTable) {
    // The expected caches fit this pattern: memory less a reserve less the hash, at least 32, and
    // at most what brings hash and cache to 1700. For 2000 that is 2000 - 550 - 64 = 1386; for
    // 2001 it is 2001 - 700 - 128 = 1173, so the cache drops as the hash doubles. 699 gives 699 -
    // 300 - 32 = 367 and 249 gives 249 - 150 - 32 = 67. For 200 only 18 would be left, so the
    // minimum of 32 applies. For 16000 the limit decides: 1700 - 256 = 1444.
    const struct {
        long long memory;
        int hash, cache;
    } cases[] = {
        {16000, 256, 1444}, {1024, 64, 410},  {200, 32, 32},    {8001, 256, 1444}, {8000, 256, 1444},
        {3000, 128, 1572},  {2001, 128, 1173}, {2000, 64, 1386}, {700, 64, 86},     {699, 32, 367},
        {364, 32, 32},      {250, 32, 32},    {249, 32, 67},    {100, 32, 32},     {0, 32, 32},
        {4001, 128, 1572},  {6001, 256, 1444},
    };
    for (const auto &c : cases) {
        const MemorySizing sizing = memory_sizing(c.memory);
        EXPECT_EQ(sizing.hash_mb, c.hash) << c.memory;
        EXPECT_EQ(sizing.cache_mb, c.cache) << c.memory;
        EXPECT_LE(sizing.hash_mb + sizing.cache_mb, 1700) << c.memory;
    }
}

TEST(SettingsDefaults, DatabasesBesideTheProgramAndMemory) {
    TempEnv env;
    const std::string folder = env.work() + "/";
    Settings s = make_default_settings(folder, 16000);
    EXPECT_EQ(s.wld_enable, 0);
    EXPECT_STREQ(s.wld_directory, "");
    EXPECT_STREQ(s.aux_directory, "");
    EXPECT_EQ(s.hash_mb, 256);
    EXPECT_EQ(s.wld_cache_mb, 1444);

    std::filesystem::create_directory(folder + "wld_database");
    // A plain file is enough here: the entry is found by its name and not checked for being a
    // folder.
    TempEnv::write_file(folder + "mtc_database", "only the name counts");
    s = make_default_settings(folder, -1);
    EXPECT_EQ(s.wld_enable, 1);
    EXPECT_EQ(std::string(s.wld_directory), folder + "wld_database");
    EXPECT_EQ(std::string(s.aux_directory), folder + "mtc_database");
    // Finding the auxiliary database fills in its directory but does not switch it on, unlike the
    // wld one above.
    EXPECT_EQ(s.aux_enable, 0);
    EXPECT_EQ(s.hash_mb, 32);  // memory unknown: fixed defaults
    EXPECT_EQ(s.wld_cache_mb, 290);
}

TEST(SettingsDefaults, DatabasesInTheDataFolderWhenNoneBesideTheProgram) {
    TempEnv env;
    const std::string program = env.work() + "/program/";
    const std::string data = env.work() + "/data/";
    std::filesystem::create_directories(program);
    std::filesystem::create_directories(data + "wld_database");
    std::filesystem::create_directories(data + "mtc_database");
    // Memory is passed as -1, unknown, since only the folders matter in this test.
    Settings s = make_default_settings(program, -1, data);
    EXPECT_EQ(s.wld_enable, 1);
    EXPECT_EQ(std::string(s.wld_directory), data + "wld_database");
    EXPECT_EQ(std::string(s.aux_directory), data + "mtc_database");

    // One beside the program comes first.
    std::filesystem::create_directories(program + "wld_database");
    // The two databases are looked up separately, so one may come from the program folder and the
    // other from the data folder.
    s = make_default_settings(program, -1, data);
    EXPECT_EQ(std::string(s.wld_directory), program + "wld_database");
    EXPECT_EQ(std::string(s.aux_directory), data + "mtc_database");
}

// An installed program (<prefix>/bin) finds the sets installed with its
// other shipped files in <prefix>/share/tarnwick; the distance set serves as
// the auxiliary database when there is no moves-to-conversion one.
TEST(SettingsDefaults, InstalledProgramFindsTheInstalledSets) {
    TempEnv env;
    const std::string prefix = env.work() + "/prefix/";
    const std::string share = prefix + "share/tarnwick/";
    std::filesystem::create_directories(prefix + "bin");
    std::filesystem::create_directories(share + "wld_database");
    std::filesystem::create_directories(share + "dtw_database");
    // shipped_files_folder turns the bin folder into the share folder, and that result, trailing
    // slash included, is what the defaults are built from.
    const std::string shipped = shipped_files_folder(prefix + "bin/");
    EXPECT_EQ(shipped, share);
    const Settings s = make_default_settings(shipped, -1);
    EXPECT_EQ(s.wld_enable, 1);
    EXPECT_EQ(std::string(s.wld_directory), share + "wld_database");
    EXPECT_EQ(std::string(s.aux_directory), share + "dtw_database");
}

TEST(SettingsDefaults, DatabasePathTooLongForItsFieldIsNotUsed) {
    TempEnv env;
    // Grows the path in short steps, so each folder name stays valid while the whole passes 270
    // characters. The database folder is really created, so its length is the only reason to leave
    // it out. A cut path would name a different folder, which is why the field stays empty.
    std::string folder = env.work() + "/";
    while (folder.size() < 270) folder += "deep/";
    std::filesystem::create_directories(folder + "wld_database");
    const Settings s = make_default_settings(folder, -1);
    EXPECT_EQ(s.wld_enable, 0);
    EXPECT_STREQ(s.wld_directory, "");
}

TEST(SettingsCheck, ValuesOutsideTheMenusFallBackToDefaults) {
    Settings defaults;
    // Both hash cases expect this 256: the fallback for the hash comes from the defaults passed
    // in.
    defaults.hash_mb = 256;
    struct Case {
        const char *name;
        // Puts one bad value into otherwise default settings. The lambdas in the table capture
        // nothing, which lets them convert to these plain function pointers.
        void (*spoil)(Settings &);
        // Tells whether the value was replaced. For the time command it also asks for clock mode
        // 0, since command and mode are reset together.
        bool (*fell_back)(const Settings &);
    };
    const Case cases[] = {
        {"time command", [](Settings &s) { s.time_command = 40016, s.game_clock_mode = 1; },
         [](const Settings &s) { return s.time_command == 40008 && s.game_clock_mode == 0; }},
        {"book mode high", [](Settings &s) { s.book_mode = 4; }, [](const Settings &s) { return s.book_mode == 3; }},
        {"book mode low", [](Settings &s) { s.book_mode = -1; }, [](const Settings &s) { return s.book_mode == 3; }},
        {"no threads", [](Settings &s) { s.search_threads = 0; }, [](const Settings &s) { return s.search_threads == 1; }},
        {"17 threads", [](Settings &s) { s.search_threads = 17; }, [](const Settings &s) { return s.search_threads == 1; }},
        {"hash 100", [](Settings &s) { s.hash_mb = 100; }, [](const Settings &s) { return s.hash_mb == 256; }},
        {"hash 1024", [](Settings &s) { s.hash_mb = 1024; }, [](const Settings &s) { return s.hash_mb == 256; }},
        {"square 0", [](Settings &s) { s.square_size = 0; }, [](const Settings &s) { return s.square_size == 44; }},
        {"square huge", [](Settings &s) { s.square_size = 100000; }, [](const Settings &s) { return s.square_size == 44; }},
    };
    for (const auto &c : cases) {
        // Fresh settings for each case, so one bad value cannot hide behind another.
        Settings s;
        c.spoil(s);
        check_settings(s, defaults);
        EXPECT_TRUE(c.fell_back(s)) << c.name;
    }
}

TEST(SettingsCheck, ValuesTheMenusOfferAreKept) {
    Settings s;
    s.time_command = 40080;
    s.game_clock_mode = 1;
    s.book_mode = 0;
    // 16 is the highest thread count kept; 17 falls back to 1 in the test above.
    s.search_threads = 16;
    s.hash_mb = 16;
    s.square_size = 20;
    // A full copy is compared afterwards, so a change to a field not set here would show as well.
    const Settings before = s;
    check_settings(s, Settings());
    EXPECT_TRUE(s == before);
    for (int command : {40006, 40044, 40017, 40021}) {
        s.time_command = command;
        check_settings(s, Settings());
        EXPECT_EQ(s.time_command, command);
    }

    Settings2 s2;
    s2.language = 40130;
    check_settings2(s2);
    EXPECT_EQ(s2.language, 40130);
    // One past 40130, the value just accepted, and it falls back to 40117.
    s2.language = 40131;
    check_settings2(s2);
    EXPECT_EQ(s2.language, 40117);
}

TEST(InterfaceFont, DescriptionFromTheFontFields) {
    Settings s;
    InterfaceFont font = interface_font(s, 96);
    EXPECT_EQ(font.face, "MS Shell Dlg");
    // The height is points times dots per inch over 72, rounded and made negative, the Windows way
    // of giving the character height without the extra line space.
    EXPECT_EQ(font.height, -12);  // 96 * 9 / 72
    EXPECT_EQ(font.weight, 400);
    EXPECT_FALSE(font.italic);
    s.font_points = 10.0f;
    s.font_bold = 1;
    s.font_italic = 1;
    font = interface_font(s, 96);
    EXPECT_EQ(font.height, -13);  // 13.33 rounds to 13
    EXPECT_EQ(font.weight, 700);
    EXPECT_TRUE(font.italic);
    s.font_points = 11.0f;
    EXPECT_EQ(interface_font(s, 120).height, -18);  // 18.33
    s.font_points = 7.5f;
    EXPECT_EQ(interface_font(s, 96).height, -10);  // exactly 10
}
