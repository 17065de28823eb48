/*
 * Checks how the program finds its texts in the chosen language and what it falls back on.
 * Language files are written into a temporary program folder, load_languages reads them,
 * set_current_language picks one, and language_text looks a number up there before turning to the
 * built-in English text. A file therefore has to be written and loaded before its language is
 * chosen. The help file is different: its path depends on which files are on disk at the time of
 * the call.
 */
#include "app/languages.h"

#include <cstring>
#include <gtest/gtest.h>

#include "app/builtin_texts.h"
#include "app/settings_store.h"
#include "language_fixture.h"

TEST(LanguageValues, EscapesAreReplaced) {
    // An unknown escape keeps both its characters, a doubled backslash stays doubled, and a
    // backslash at the very end stays as it is.
    const struct {
        const char *in, *out;
    } cases[] = {
        {"plain", "plain"},
        {"two\\nlines", "two\nlines"},
        {"a\\tb\\rc", "a\tb\rc"},
        {"keep \\x and \\\\", "keep \\x and \\\\"},
        {"end\\", "end\\"},
        {"\\n\\n", "\n\n"},
    };
    for (const auto &c : cases) EXPECT_EQ(unescape_language_value(c.in), c.out) << c.in;
}

TEST_F(LanguageTest, MissingFileMakesTheLanguageUnavailable) {
    write_language("French", "STRINGTABLE\nID133=Partie terminée\n");
    reload();
    EXPECT_TRUE(language_available(40127));
    EXPECT_FALSE(language_available(40126));
    EXPECT_FALSE(language_available(40117));
    EXPECT_FALSE(language_available(12345));
    // Choosing a language that has no file must not pick up the French text loaded above; the
    // built-in one is used.
    set_current_language(40126);  // Dutch without its file
    EXPECT_EQ(language_text(133), "Game over");
}

TEST_F(LanguageTest, StringLookupAndItsFallbacks) {
    use_language("Dutch", 40126,
                 "[DLG_125]\n"
                 "ID186=not a string entry\n"
                 "\n"
                 "STRINGTABLE\n"
                 "ID133=Partij afgelopen\n"
                 "ID222=Er zijn geen zetten\\nin deze partij.\n"
                 "ID134\n"
                 "ID135=Wacht op=verbinding\\tnu\n"
                 "ID250=laatste regel zonder einde");
    // An entry that is present but has no value counts as found, so 134 gives empty text, while
    // 189, which has no line at all, gets the built-in text.
    const struct {
        int id;
        std::string text;
    } cases[] = {
        {133, "Partij afgelopen"},
        {222, "Er zijn geen zetten\nin deze partij."},
        {134, ""},                              // no "=": empty text
        {135, "Wacht op=verbinding\tnu"},       // split at the first "="
        {250, builtin_text(250)},               // last line without line end
        {186, builtin_text(186)},               // only before the string table
        {189, builtin_text(189)},               // no entry
        {100, ""},                              // neither here nor built in
    };
    for (const auto &c : cases) EXPECT_EQ(language_text(c.id), c.text) << c.id;
}

TEST_F(LanguageTest, WindowsLineEndsAndMissingStringTable) {
    // Were the carriage return kept, the first text would come back as "Partita finita\r".
    use_language("Italian", 40129, "STRINGTABLE\r\nID133=Partita finita\r\nID134=Patta\r\n");
    EXPECT_EQ(language_text(133), "Partita finita");
    EXPECT_EQ(language_text(134), "Patta");
    use_language("Russian", 40130, "ID133=no table marker\n");
    EXPECT_EQ(language_text(133), "Game over");
}

TEST_F(LanguageTest, BufferGetsAtMostSizeMinusOneCharacters) {
    use_language("Dutch", 40126, "STRINGTABLE\nID133=Partij afgelopen\n");
    char buffer[8];
    std::memset(buffer, 'x', sizeof buffer);
    // Size 5 leaves room for four characters and the terminator, so bytes from buffer[5] on must
    // keep their 'x'.
    language_text(133, buffer, 5);
    EXPECT_STREQ(buffer, "Part");
    EXPECT_EQ(buffer[5], 'x');
    language_text(133, buffer, 1);
    EXPECT_STREQ(buffer, "");
    language_text(189, buffer, sizeof buffer);
    EXPECT_STREQ(buffer, "Ready");
    language_text(133, buffer, 0);  // nothing written
    EXPECT_STREQ(buffer, "Ready");
}

TEST_F(LanguageTest, CurrentLanguageIsRecordedInSettings) {
    // No language file exists here, yet 40128 is still recorded: set_current_language does not
    // refuse a language for lacking a file.
    set_current_language(40128);
    EXPECT_EQ(current_language(), 40128);
    EXPECT_EQ(app_settings2().language, 40128);
}

TEST_F(LanguageTest, HelpFileFallsBackToEnglish) {
    write_language("Dutch", "STRINGTABLE\n");
    reload();
    set_current_language(40126);
    EXPECT_EQ(help_file_path(program_folder()), program_folder() + "Languages/TarnwickIntlHelp_English.chm");
    // No reload follows, so the second call must notice the new help file on disk by itself.
    TempEnv::write_file(program_folder() + "Languages/TarnwickIntlHelp_Dutch.chm", "help");
    EXPECT_EQ(help_file_path(program_folder()), program_folder() + "Languages/TarnwickIntlHelp_Dutch.chm");
}
