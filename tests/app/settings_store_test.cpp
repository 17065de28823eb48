/*
 * Checks saving and loading of the four settings records through the real files in the
 * configuration folder. The settings live in program-wide objects: a test fills them, calls
 * save_settings, overwrites the objects or damages a file, and calls load_settings to see what
 * comes back. Each record is judged on its own, so a damaged one falls back to its defaults while
 * the others are kept. settings_were_defaulted reports on the first record only. Loading also
 * makes the stored language current, or English if that language has no file.
 */
#include "app/settings_store.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <future>

#include "app/languages.h"
#include "app/settings_defaults.h"
#include "platform/memory_info.h"
#include "settings_test_records.h"
#include "test_temp_env.h"

namespace {

class SettingsStoreTest : public ::testing::Test {
protected:
    // Puts the shared objects into a known state, since they outlive a single test. The language
    // is chosen last because that records it in app_settings2(), which the line before replaces.
    void SetUp() override {
        load_languages(env.root() + "/program/");  // no language files
        app_settings() = Settings();
        app_settings2() = Settings2();
        set_current_language(CMD_LANGUAGE_ENGLISH);
    }
    // The place expected while XDG_CONFIG_HOME is not set; a test that sets it must build its own
    // path.
    std::string folder() const { return env.home() + "/.config/Quillfen/Tarnwick International/"; }

    TempEnv env;
};

}  // namespace

TEST_F(SettingsStoreTest, FilesGoToTheConfigurationFolder) {
    EXPECT_EQ(settings_folder(), folder());
    TempEnv::set("XDG_CONFIG_HOME", env.root() + "/cfg");
    EXPECT_EQ(settings_folder(), env.root() + "/cfg/Quillfen/Tarnwick International/");
    ASSERT_TRUE(save_settings());
    EXPECT_EQ(TempEnv::read_file(env.root() + "/cfg/Quillfen/Tarnwick International/settings").size(), SETTINGS_SIZE);
    EXPECT_EQ(TempEnv::read_file(env.root() + "/cfg/Quillfen/Tarnwick International/settings2").size(), SETTINGS2_SIZE);
}

TEST_F(SettingsStoreTest, SaveAndLoadRestoreEveryField) {
    std::filesystem::create_directories(env.root() + "/program/Languages");
    // The changed settings name language 40127. Without this file loading would turn it into
    // English and the comparison of the second record would fail.
    TempEnv::write_file(env.root() + "/program/Languages/French.lng", "STRINGTABLE\n");
    load_languages(env.root() + "/program/");
    app_settings() = changed_settings();
    app_settings2() = changed_settings2();
    ASSERT_TRUE(save_settings());
    // Wiped so that the changed values can only come back from the files.
    app_settings() = Settings();
    app_settings2() = Settings2();
    load_settings();
    EXPECT_TRUE(app_settings() == changed_settings());
    EXPECT_TRUE(app_settings2() == changed_settings2());
    EXPECT_EQ(current_language(), 40127);
    EXPECT_FALSE(settings_were_defaulted());
}

TEST_F(SettingsStoreTest, AlteredSettingsGiveDefaultsWhileValidSettings2IsUsed) {
    app_settings() = changed_settings();
    app_settings2() = changed_settings2();
    // No language files are loaded here, so any other language would be replaced on load and blur
    // the comparison of the second record.
    app_settings2().language = CMD_LANGUAGE_ENGLISH;
    ASSERT_TRUE(save_settings());
    std::string bytes = TempEnv::read_file(folder() + "settings");
    // Byte 300 lies within the wld directory field. One flipped bit makes the check word wrong,
    // and the whole first record is given up, not just that field.
    bytes[300] = char(bytes[300] ^ 1);
    TempEnv::write_file(folder() + "settings", bytes);
    // Set beforehand to show that falling back to defaults also forgets the remembered file.
    remembered_pdn_file() = "/home/u/games.pdn";

    load_settings();
    const Settings expected = machine_default_settings();
    EXPECT_TRUE(app_settings() == expected);
    const long long memory = physical_memory_mb();
    // If the memory were unknown, fixed sizes would be used and the two comparisons below would
    // not hold.
    ASSERT_GT(memory, 0);
    EXPECT_EQ(app_settings().hash_mb, memory_sizing(memory).hash_mb);
    EXPECT_EQ(app_settings().wld_cache_mb, memory_sizing(memory).cache_mb);
    EXPECT_TRUE(settings_were_defaulted());
    EXPECT_EQ(remembered_pdn_file(), "");
    Settings2 expected2 = changed_settings2();
    expected2.language = CMD_LANGUAGE_ENGLISH;
    EXPECT_TRUE(app_settings2() == expected2);
}

TEST_F(SettingsStoreTest, MissingOrShortFilesGiveDefaults) {
    load_settings();
    EXPECT_TRUE(settings_were_defaulted());
    EXPECT_TRUE(app_settings() == machine_default_settings());
    EXPECT_TRUE(app_settings2() == Settings2());

    app_settings() = changed_settings();
    app_settings2() = changed_settings2();
    ASSERT_TRUE(save_settings());
    // Cut to 200 bytes, too short for the second record; the first stays intact, so the flag must
    // turn false again and hash_mb must be the stored 512.
    TempEnv::write_file(folder() + "settings2", TempEnv::read_file(folder() + "settings2").substr(0, 200));
    load_settings();
    EXPECT_FALSE(settings_were_defaulted());
    EXPECT_EQ(app_settings().hash_mb, 512);
    EXPECT_TRUE(app_settings2() == Settings2());
}

TEST_F(SettingsStoreTest, StoredLanguageWithoutItsFileBecomesEnglish) {
    app_settings2().language = 40126;  // Dutch, whose file is missing
    ASSERT_TRUE(save_settings());
    load_settings();
    EXPECT_EQ(app_settings2().language, CMD_LANGUAGE_ENGLISH);
    // Both places have to agree: the stored field is corrected along with the language in use.
    EXPECT_EQ(current_language(), CMD_LANGUAGE_ENGLISH);
}

TEST_F(SettingsStoreTest, OutOfRangeStoredValuesAreReplacedOnLoad) {
    // The record is sealed and intact, so only the values out of range are replaced: 500 threads
    // become 1 and book mode 9 becomes 3, while the 33 clock moves stay and the load does not
    // count as defaulted.
    app_settings().search_threads = 500;
    app_settings().book_mode = 9;
    app_settings().clock_moves = 33;
    ASSERT_TRUE(save_settings());
    load_settings();
    EXPECT_EQ(app_settings().search_threads, 1);
    EXPECT_EQ(app_settings().book_mode, 3);
    EXPECT_EQ(app_settings().clock_moves, 33);
    EXPECT_FALSE(settings_were_defaulted());
}

TEST_F(SettingsStoreTest, FailedSaveLeavesTheStoredRecordsAlone) {
    app_settings() = changed_settings();
    // This first save puts all four files in place, which the count of entries below relies on.
    ASSERT_TRUE(save_settings());
    // "settings2" cannot be replaced while a non-empty folder has its name.
    std::filesystem::remove(folder() + "settings2");
    TempEnv::write_file(folder() + "settings2/blocker", "x");
    app_settings().hash_mb = 16;
    EXPECT_FALSE(save_settings());
    int entries = 0;
    for ([[maybe_unused]] const auto &e : std::filesystem::directory_iterator(folder())) ++entries;
    EXPECT_EQ(entries, 4) << "no temporary files left behind";  // settings, the blocking folder, settings3, settings4
    Settings read;
    ASSERT_TRUE(decode_settings(TempEnv::read_file(folder() + "settings"), read));
    // The records are saved one after another with no way back: the new hash size is already
    // stored when the second record fails, and save_settings still returns false.
    EXPECT_EQ(read.hash_mb, 16);  // the first record was replaced whole
    EXPECT_EQ(TempEnv::read_file(folder() + "settings2/blocker"), "x");

    // Without any configuration folder nothing is written and nothing breaks.
    TempEnv::unset("HOME");
    EXPECT_EQ(settings_folder(), "");
    EXPECT_FALSE(save_settings());
    load_settings();
    EXPECT_TRUE(settings_were_defaulted());
}

TEST_F(SettingsStoreTest, ResetReplacesSettingsButKeepsSettings2) {
    app_settings() = changed_settings();
    app_settings2() = changed_settings2();
    // Cleared first, so that the true at the end must come from default_settings.
    settings_were_defaulted() = false;
    default_settings();
    EXPECT_TRUE(app_settings() == machine_default_settings());
    // This includes language 40127, which has no file here: a reset does not apply the language
    // fallback that loading does.
    EXPECT_TRUE(app_settings2() == changed_settings2());
    EXPECT_TRUE(settings_were_defaulted());
}

// The evaluation window's record came later: files from before it load as
// they are, and a damaged third record costs only its own fields.
TEST_F(SettingsStoreTest, TheThirdRecordIsStoredAndCheckedOnItsOwn) {
    app_settings() = changed_settings();
    app_settings2() = changed_settings2();
    app_settings2().language = CMD_LANGUAGE_ENGLISH;
    app_settings3().evaluation_window = WindowRecord{1, 30, 40, 500, 210};
    ASSERT_TRUE(save_settings());
    EXPECT_EQ(TempEnv::read_file(folder() + "settings3").size(), SETTINGS3_SIZE);
    app_settings3() = Settings3();
    load_settings();
    EXPECT_TRUE(app_settings3().evaluation_window == (WindowRecord{1, 30, 40, 500, 210}));

    const std::string good = TempEnv::read_file(folder() + "settings3");
    std::string altered = good;
    // Byte 9 is the second byte of the window's first coordinate, so 30 would turn into 30 + 1024
    // = 1054. That is still a possible number; the check word has to catch it.
    altered[9] = char(altered[9] ^ 4);
    // Three kinds of damage: a changed bit, a file cut short, and an empty string that stands for
    // no file at all. In the first round app_settings3() still holds the window loaded above, so
    // the load has to reset it actively.
    for (const std::string &bytes : {altered, good.substr(0, 40), std::string()}) {
        if (bytes.empty()) std::filesystem::remove(folder() + "settings3");  // written before the record existed
        else TempEnv::write_file(folder() + "settings3", bytes);
        load_settings();
        EXPECT_TRUE(app_settings3() == Settings3());
        EXPECT_FALSE(settings_were_defaulted());
        EXPECT_EQ(app_settings().hash_mb, changed_settings().hash_mb);
        EXPECT_EQ(app_settings2().match_repeat_count, changed_settings2().match_repeat_count);
    }
}

// The evaluation's record came later still: stored and checked on its own.
TEST_F(SettingsStoreTest, TheFourthRecordIsStoredAndCheckedOnItsOwn) {
    app_settings() = changed_settings();
    app_settings3().evaluation_window = WindowRecord{1, 30, 40, 500, 210};
    app_settings4().evaluation = EvaluationKind::network;
    ASSERT_TRUE(save_settings());
    EXPECT_EQ(TempEnv::read_file(folder() + "settings4").size(), SETTINGS4_SIZE);
    // Back to the pattern evaluation, so that network can only return from the file.
    app_settings4() = Settings4();
    load_settings();
    EXPECT_EQ(app_settings4().evaluation, EvaluationKind::network);

    const std::string good = TempEnv::read_file(folder() + "settings4");
    std::string altered = good;
    altered[4] = char(altered[4] ^ 1);
    for (const std::string &bytes : {altered, good.substr(0, 40), std::string()}) {
        if (bytes.empty()) std::filesystem::remove(folder() + "settings4");  // written before the record existed
        else TempEnv::write_file(folder() + "settings4", bytes);
        load_settings();
        EXPECT_EQ(app_settings4().evaluation, EvaluationKind::pattern);
        EXPECT_FALSE(settings_were_defaulted());
        // The window record has to survive the loss of the fourth one; the first record is checked
        // in the same way.
        EXPECT_TRUE(app_settings3().evaluation_window == (WindowRecord{1, 30, 40, 500, 210}));
        EXPECT_EQ(app_settings().hash_mb, changed_settings().hash_mb);
    }
}

// A named pipe in place of the third record is not waited for: start-up
// goes on with the record's defaults, as it does for the first two records.
TEST_F(SettingsStoreTest, ANamedPipeAsTheThirdRecordIsNotWaitedFor) {
    app_settings() = changed_settings();
    ASSERT_TRUE(save_settings());
    const std::string pipe = folder() + "settings3";
    // mkfifo fails if the name is already taken, so the saved record has to go first.
    std::filesystem::remove(pipe);
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    // Differs from the defaults, so the final comparison shows that the load really replaced it.
    app_settings3().evaluation_window = WindowRecord{1, 30, 40, 500, 210};
    // Opening a pipe for reading normally blocks until a writer appears. The load runs in its own
    // thread so that the test can notice this and report it instead of hanging.
    auto loading = std::async(std::launch::async, [] { load_settings(); });
    const bool waited = loading.wait_for(std::chrono::seconds(10)) == std::future_status::timeout;
    if (waited) {  // a writer that opens and closes at once releases the blocked reader
        // With O_NONBLOCK this open fails at once if no reader is there, so the test cannot get
        // stuck itself. If a reader is waiting, closing gives it an end of file and the thread can
        // finish.
        const int fd = ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0) ::close(fd);
    }
    // Must come before the checks below, which read the same shared objects that the loading
    // thread writes.
    loading.wait();
    EXPECT_FALSE(waited) << "load_settings waited for a writer on the pipe";
    EXPECT_TRUE(app_settings3() == Settings3());
    EXPECT_FALSE(settings_were_defaulted());
    EXPECT_EQ(app_settings().hash_mb, changed_settings().hash_mb);
}
