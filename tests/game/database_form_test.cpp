// The database dialog's values without its window: the lists, what a
// confirmed dialog stores, which changes the engine hears of, and the
// answers of "Check Dir.".

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/builtin_texts.h"
#include "app/command_ids.h"
#include "app/languages.h"
#include "game/database_form.h"

TEST(DatabaseForm, ListsShowTheStoredValues) {
    Settings s;
    s.hash_mb = 128;
    s.wld_max_pieces = -1;
    s.wld_parallel_init = 0;
    DatabaseForm f = database_form(s);
    EXPECT_EQ(hash_size_rows()[f.hash_row], 128);
    EXPECT_EQ(f.max_pieces_row, 0);
    EXPECT_FALSE(f.parallel_init);
    s.wld_max_pieces = 6;
    s.hash_mb = 100;  // not a size of the list: the first row
    f = database_form(s);
    EXPECT_EQ(max_pieces_rows()[f.max_pieces_row], 6);
    EXPECT_EQ(f.hash_row, 0);
    ASSERT_EQ(hash_size_rows().size(), 6u);
    EXPECT_EQ(hash_size_rows().back(), 512);
    EXPECT_EQ(max_pieces_rows().size(), 9u);
    EXPECT_EQ(max_pieces_rows().back(), 2);
}

TEST(DatabaseForm, EachValueChangesWhatTheEngineMustReopen) {
    const struct {
        const char *what;
        void (*edit)(DatabaseForm &);
        bool wld, hash, aux;
    } cases[] = {
        {"nothing", [](DatabaseForm &) {}, false, false, false},
        {"hash size", [](DatabaseForm &f) { f.hash_row = 3; }, true, true, false},
        {"max pieces", [](DatabaseForm &f) { f.max_pieces_row = 0; }, true, false, false},
        {"wld enable", [](DatabaseForm &f) { f.wld_enable = !f.wld_enable; }, true, false, false},
        {"wld directory", [](DatabaseForm &f) { f.wld_directory = "/elsewhere"; }, true, false, false},
        {"cache size", [](DatabaseForm &f) { f.cache_mb = "64"; }, true, false, false},
        {"initialisation", [](DatabaseForm &f) { f.parallel_init = !f.parallel_init; }, false, false, false},
        {"aux enable", [](DatabaseForm &f) { f.aux_enable = !f.aux_enable; }, false, false, true},
        {"aux directory", [](DatabaseForm &f) { f.aux_directory = "/aux"; }, false, false, true},
    };
    for (const auto &c : cases) {
        Settings s;
        s.wld_max_pieces = 5;
        set_text_field(s.wld_directory, "/db");
        Settings in_engine = s;
        DatabaseForm f = database_form(s);
        c.edit(f);
        DatabaseChanges changes;
        ASSERT_EQ(store_database_form(f, s, in_engine, changes), 0) << c.what;
        EXPECT_EQ(changes.wld, c.wld) << c.what;
        EXPECT_EQ(changes.hash, c.hash) << c.what;
        EXPECT_EQ(changes.aux, c.aux) << c.what;
        EXPECT_EQ(database_form(s).wld_directory, f.wld_directory);
        EXPECT_EQ(database_form(s).parallel_init, f.parallel_init);
        EXPECT_EQ(s, in_engine);  // the engine now has what the settings have
    }
}

TEST(DatabaseForm, NoLimitStoresMinusOneAndADirectoryBrowsedBeforeCountsAsAChange) {
    Settings s;
    s.wld_max_pieces = 6;
    Settings in_engine = s;
    // "Browse..." put the directory into the settings and the dialog was
    // cancelled; the next confirmed dialog tells the engine.
    set_text_field(s.wld_directory, "/new/db");
    DatabaseForm f = database_form(s);
    f.max_pieces_row = 0;
    DatabaseChanges changes;
    ASSERT_EQ(store_database_form(f, s, in_engine, changes), 0);
    EXPECT_EQ(s.wld_max_pieces, -1);
    EXPECT_TRUE(changes.wld);
    EXPECT_EQ(std::string(in_engine.wld_directory), "/new/db");
}

TEST(DatabaseForm, ABadCacheSizeStoresNothing) {
    for (const char *cache : {"-1", "", "lots", "12.5"}) {
        Settings s;
        Settings in_engine = s;
        DatabaseForm f = database_form(s);
        f.cache_mb = cache;
        f.hash_row = 5;
        f.wld_directory = "/other";
        DatabaseChanges changes;
        EXPECT_NE(store_database_form(f, s, in_engine, changes), 0) << cache;
        EXPECT_EQ(s, Settings{}) << cache;
        EXPECT_EQ(in_engine, Settings{});
    }
    Settings s, in_engine;
    DatabaseForm f = database_form(s);
    f.cache_mb = "-1";
    DatabaseChanges changes;
    EXPECT_EQ(store_database_form(f, s, in_engine, changes), TEXT_NEGATIVE_CACHE);
    f.wld_directory = std::string(400, 'd');  // longer than the settings field
    f.cache_mb = "10";
    ASSERT_EQ(store_database_form(f, s, in_engine, changes), 0);
    EXPECT_EQ(std::string(s.wld_directory).size(), 259u);
}

TEST(DatabaseForm, CheckDirectoryNamesTheDatabaseFound) {
    EXPECT_EQ(wld_directory_check(TARNWICK_WLD_DIR), "WLD database found with 4 pieces.");
    const std::string empty = testing::TempDir() + "no_database_here";
    std::filesystem::create_directories(empty);
    EXPECT_EQ(wld_directory_check(empty), "No WLD database found in '" + empty + "'");
    EXPECT_EQ(aux_directory_check(empty), "No auxiliary database found in '" + empty + "'");
    // A win/loss/draw set is no auxiliary database.
    EXPECT_EQ(aux_directory_check(TARNWICK_WLD_DIR), std::string("No auxiliary database found in '") + TARNWICK_WLD_DIR + "'");
    std::filesystem::remove_all(empty);
}

// The check's answers are formats filled with the piece count or the folder:
// a language file whose text asks for other arguments is not used for them
// (a "%s" given the count would read memory at address 4).
TEST(DatabaseForm, CheckDirectoryAnswersKeepTheirArgumentsWhateverTheLanguageFile) {
    const std::string program = testing::TempDir() + "program_with_a_bad_language/";
    std::filesystem::create_directories(program + "Languages");
    std::ofstream(language_file_path(program, "Dutch")) << "test\n\nSTRINGTABLE\nID171=geen %d in %s\nID172=gevonden: %s\n"
                                                         << "ID176=niets in %s\n\n";
    load_languages(program);
    set_current_language(CMD_LANGUAGE_DUTCH);
    const std::string empty = testing::TempDir() + "no_database_here_either";
    std::filesystem::create_directories(empty);
    EXPECT_EQ(wld_directory_check(TARNWICK_WLD_DIR), "WLD database found with 4 pieces.");
    EXPECT_EQ(wld_directory_check(empty), "No WLD database found in '" + empty + "'");
    EXPECT_EQ(aux_directory_check(empty), "niets in " + empty);  // the same arguments: translated
    load_languages(empty);
    set_current_language(CMD_LANGUAGE_ENGLISH);
    std::filesystem::remove_all(empty);
    std::filesystem::remove_all(program);
}
