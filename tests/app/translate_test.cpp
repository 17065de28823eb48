/*
 * Runs the translation functions on fake dialogs, menus and frames and compares the texts they end
 * up with. A test first gives the fixture the text of a language file: [DLG_n] sections serve
 * dialogs, [Menu_102] serves the menu and STRINGTABLE the window titles. Where a test writes the
 * file itself with write_language, it calls reload() before select_language.
 */
#include "app/translate.h"

#include <gtest/gtest.h>

#include "app/settings_store.h"
#include "fake_ui.h"
#include "language_fixture.h"

TEST_F(LanguageTest, DialogSectionEndings) {
    const struct {
        const char *name;
        std::string section_end;  // what follows the two entries
        // Whether the ID1022 entry reaches the dialog. It does so only when it directly follows
        // the other entries and its line is closed by a line end.
        bool third_applied;
    } cases[] = {
        {"next marker", "[DLG_126]\nID1022=next dialog\n", false},
        {"empty line", "\nID1022=after gap\n", false},
        {"no equals", "junk line\nID1022=after junk\n", false},
        {"empty key", "=value\nID1022=after empty key\n", false},
        {"no line end", "ID1022=last line", false},
        {"continues", "ID1022=third\n", true},
    };
    for (const auto &c : cases) {
        // The FONT line changes nothing the test can see, yet it does not end the section, because
        // ID1017 after it is still applied. The file holds a backslash and a t, which must arrive
        // in the control as one real tab.
        use_language("French", 40127,
                     "STRINGTABLE\nID133=x\n\n[DLG_125]\nCAPTION=Temps de jeu\nFONT=skipped\nID1017=Coups\\tN\n" +
                         c.section_end);
        FakeDialog dialog;
        translate_dialog(dialog, 125);
        EXPECT_EQ(dialog.title, "Temps de jeu") << c.name;
        EXPECT_EQ(dialog.controls[1017], "Coups\tN") << c.name;
        EXPECT_EQ(dialog.controls.count(1022), c.third_applied ? 1u : 0u) << c.name;
        // The total shows that no other line became a control: one for 1017, and a second only
        // where 1022 was applied.
        EXPECT_EQ(dialog.controls.size(), c.third_applied ? 2u : 1u) << c.name;
    }
}

TEST_F(LanguageTest, DialogWithoutSectionOrLanguageIsLeftAlone) {
    FakeDialog english;
    translate_dialog(english, 125);  // English without a file
    EXPECT_EQ(english.title, "untouched");
    // 1250 begins with 125, and 125 begins with 12, so a comparison of only part of the section
    // number would pick a wrong caption here.
    use_language("French", 40127, "[DLG_1250]\nCAPTION=wrong dialog\n[DLG_12]\nCAPTION=wrong too\n");
    FakeDialog dialog;
    translate_dialog(dialog, 125);
    EXPECT_EQ(dialog.title, "untouched");
    EXPECT_TRUE(dialog.controls.empty());
}

namespace {

// Returns a language file whose menu section names ten popups, less the one with the 1-based
// number skipped_popup. The others keep their numbers, so skipping 4 leaves PID0003 followed by
// PID0005. Passing 0 skips none, as i + 1 starts at 1.
std::string menu_section(int skipped_popup) {
    const char *popups[] = {"&Partij", "Bewerken", "Tijd", "Opties", "Zoekmodus", "Openingsboek", "Taal",
                            "Venster", "Achtergrondkleur", "Help"};
    std::string text = "STRINGTABLE\nID133=Partij afgelopen\n\n[Menu_102]\n";
    for (int i = 0; i < 10; ++i) {
        if (i + 1 == skipped_popup) continue;
        char key[16];
        // The zero-padded key takes eight characters, as in PID0001=, and a terminator, which fits
        // the 16 bytes.
        std::snprintf(key, sizeof key, "PID%04d=", i + 1);
        text += key + std::string(popups[i]) + "\n";
    }
    return text + "ID40004=&Nieuwe partij\nID40039=Plakken\\tCtrl+V\nID40053=Normaal\nID40108=Wit\nID40064=Over Tarnwick\n";
}

std::vector<std::string> popups_of(const FakeMenu &menu) {
    std::vector<std::string> texts;
    menu.popup_texts(texts);
    return texts;
}

}  // namespace

// A popup is numbered before the popups inside it, and those before its next neighbour. Opties is
// 4, the three popups within it are 5 to 7, and Venster after them is 8. Moving a popup in the
// menu therefore shifts the numbers that language files must use.
TEST_F(LanguageTest, MenuTranslationNumbersPopupsDepthFirst) {
    use_language("Dutch", 40126, menu_section(0));
    auto menu = standard_menu();
    translate_menu(*menu);
    EXPECT_EQ(popups_of(*menu), (std::vector<std::string>{"&Partij", "Bewerken", "Tijd", "Opties", "Zoekmodus",
                                                          "Openingsboek", "Taal", "Venster", "Achtergrondkleur",
                                                          "Help"}));
    EXPECT_EQ(menu->text_of(40004), "&Nieuwe partij");
    EXPECT_EQ(menu->text_of(40039), "Plakken\tCtrl+V");
    EXPECT_EQ(menu->text_of(40053), "Normaal");
    EXPECT_EQ(menu->text_of(40108), "Wit");
    EXPECT_EQ(menu->text_of(40064), "Over Tarnwick");
    EXPECT_EQ(menu->text_of(40092), "Load...");  // no entry: unchanged
    // The separator has no text to translate and must still be in its place with its kind
    // unchanged.
    EXPECT_EQ(menu->items[0].submenu->items[1].kind, MenuItemKind::SEPARATOR);
}

TEST_F(LanguageTest, PopupWithoutEntryIsSkippedWithItsItems) {
    // Without PID0004 the number 4 is still used up, but the walk does not go down into Options.
    // The next popup outside it then asks for 5 and gets Zoekmodus, where the full file would have
    // given it 8, Venster.
    use_language("Dutch", 40126, menu_section(4));
    auto menu = standard_menu();
    translate_menu(*menu);
    // Options and everything in it stay English, and the popups after it
    // take the numbers its sub-popups would have had.
    EXPECT_EQ(popups_of(*menu), (std::vector<std::string>{"&Partij", "Bewerken", "Tijd", "Options", "Search Mode",
                                                          "Opening book", "Language", "Zoekmodus", "Openingsboek",
                                                          "Taal"}));
    // 40053 lies inside the skipped popup and stays English although the file has an entry for it;
    // 40108 lies in a popup that was reached.
    EXPECT_EQ(menu->text_of(40053), "Normal");
    EXPECT_EQ(menu->text_of(40108), "Wit");
    EXPECT_EQ(menu->text_of(40004), "&Nieuwe partij");
}

TEST_F(LanguageTest, MenuWithoutSectionIsLeftAlone) {
    // The key is the right one for New Game, but it stands under STRINGTABLE, and menu items are
    // looked up only in the menu section.
    use_language("Dutch", 40126, "STRINGTABLE\nID40004=not in a menu section\n");
    auto menu = standard_menu();
    translate_menu(*menu);
    EXPECT_EQ(menu->text_of(40004), "&New Game");
    EXPECT_EQ(popups_of(*menu).front(), "&Game");
}

// A failed choice leaves the current language and the stored setting as they were, but still sets
// the check mark and the titles and does one refresh and one redraw.
TEST_F(LanguageTest, SelectingAMissingLanguageOnlyRefreshes) {
    FakeFrame frame;
    select_language(40126, frame);  // Dutch.lng missing
    EXPECT_EQ(current_language(), CMD_LANGUAGE_ENGLISH);
    EXPECT_EQ(app_settings2().language, CMD_LANGUAGE_ENGLISH);
    EXPECT_EQ(frame.checked_language, CMD_LANGUAGE_ENGLISH);
    EXPECT_EQ(frame.menu->text_of(40004), "&New Game");
    EXPECT_EQ(frame.titles[InfoWindow::GAME], "Game");
    EXPECT_EQ(frame.titles[InfoWindow::CLOCK], "Clock");
    EXPECT_EQ(frame.refreshes, 1);
    EXPECT_EQ(frame.redraws, 1);
}

TEST_F(LanguageTest, SelectingALanguageTranslatesMenuAndTitles) {
    write_language("Dutch", "STRINGTABLE\nID241=Partij\nID245=Klok\n\n[Menu_102]\nPID0001=&Partij\nID40004=&Nieuw\n");
    reload();
    FakeFrame frame;
    select_language(40126, frame);
    EXPECT_EQ(current_language(), 40126);
    EXPECT_EQ(app_settings2().language, 40126);
    EXPECT_EQ(frame.checked_language, 40126);
    EXPECT_EQ(frame.menu->text_of(40004), "&Nieuw");
    EXPECT_EQ(frame.titles[InfoWindow::GAME], "Partij");
    EXPECT_EQ(frame.titles[InfoWindow::CLOCK], "Klok");
    // The file has no entry for this title, so the English text is used. The count below shows
    // that windows without an entry are given a title too.
    EXPECT_EQ(frame.titles[InfoWindow::STATUS], "Status");
    EXPECT_EQ(frame.titles.size(), 5u);

    // Back to English needs English.lng; without it Dutch stays.
    select_language(CMD_LANGUAGE_ENGLISH, frame);
    // A failed choice keeps the language already in use rather than falling back to English.
    EXPECT_EQ(current_language(), 40126);
    EXPECT_EQ(frame.checked_language, 40126);

    write_language("English", "STRINGTABLE\nID241=Game\n\n[Menu_102]\nPID0001=&Game\nID40004=&New Game\n");
    reload();
    select_language(CMD_LANGUAGE_ENGLISH, frame);
    EXPECT_EQ(current_language(), CMD_LANGUAGE_ENGLISH);
    EXPECT_EQ(frame.menu->text_of(40004), "&New Game");
    EXPECT_EQ(frame.titles[InfoWindow::GAME], "Game");
    // One refresh for each of the three select_language calls, the failed one included.
    EXPECT_EQ(frame.refreshes, 3);
}
