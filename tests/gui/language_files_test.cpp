// The shipped language files: every text, dialog control and menu item the
// program uses is there and is found by the program's own lookups; the
// format rules hold (UTF-8, line ends, sections ending at an empty line, the
// same printf conversions as the English text, the same shortcut texts).

#include <map>
#include <regex>
#include <string>
#include <vector>

#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include "app/builtin_texts.h"
#include "app/dialog_texts.h"
#include "app/folders.h"
#include "app/languages.h"
#include "app/translate.h"
#include "gui/menu_bar.h"
#include "gui/menu_table.h"
#include "desktop_fixture.h"

namespace {

using Section = std::map<std::string, std::string>;  // key -> value as written

// Problems are collected while reading goes on, so one pass gathers them all, and the caller
// decides what to do with them.
struct LanguageFile {
    std::string bytes;
    std::map<std::string, Section> sections;  // "STRINGTABLE", "[DLG_125]", "[Menu_102]"
    std::vector<std::string> problems;
};

bool valid_utf8(const std::string &s) {
    for (std::size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        // The lead byte's top bits give the length of the sequence: 0x41 is 1, 0xC3 >> 5 is 6 and
        // gives 2, 0xE2 >> 4 is 14 and gives 3, 0xF0 >> 3 is 30 and gives 4. A byte such as 0x80,
        // which cannot begin a character, gives 0.
        const std::size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        // Also rejects a sequence cut off by the end of the text, which keeps the reads of s[i +
        // k] below within range.
        if (n == 0 || i + n > s.size()) return false;
        for (std::size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
        i += n;
    }
    return true;
}

// A parser of its own, separate from the program's lookup, so that the two can be compared. An
// unreadable file gives one problem and no sections.
LanguageFile read_language_file(const std::string &path) {
    LanguageFile f;
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly)) {
        f.problems.push_back("cannot read " + path);
        return f;
    }
    f.bytes = file.readAll().toStdString();
    if (!valid_utf8(f.bytes)) f.problems.push_back("not UTF-8");
    if (f.bytes.find('\r') != std::string::npos) f.problems.push_back("carriage return in the file");
    // The test for an empty file comes first because back() needs at least one character; an empty
    // file is reported here too.
    if (f.bytes.empty() || f.bytes.back() != '\n') f.problems.push_back("last line without line end");
    std::string section;
    std::size_t start = 0;
    while (start < f.bytes.size()) {
        const std::size_t end = f.bytes.find('\n', start);
        const std::string line = f.bytes.substr(start, end - start);
        // Without a final line end, end is npos. substr then stops at the end of the text, but end
        // + 1 would wrap to 0 and start over, so this case is handled apart.
        start = end == std::string::npos ? f.bytes.size() : end + 1;
        if (line == "STRINGTABLE" || (!line.empty() && line[0] == '[')) {
            section = line;
            if (f.sections.count(section)) f.problems.push_back("second section " + section);
            // Creates the section even if no line follows, so an empty section is still found. A
            // repeated marker is reported, and its lines join the first section.
            f.sections[section];
            continue;
        }
        if (line.empty()) {
            // Lines from here to the next marker are skipped. An entry behind a stray empty line
            // therefore shows up later as a missing key.
            section.clear();
            continue;
        }
        if (section.empty()) continue;  // the file's heading
        // The first equals sign divides the line, so "ID5=a=b" has the key "ID5" and the value
        // "a=b". A line beginning with the sign has no key and is reported.
        const std::size_t equals = line.find('=');
        if (equals == std::string::npos || equals == 0) {
            f.problems.push_back("line without key in " + section + ": " + line);
            continue;
        }
        const std::string key = line.substr(0, equals);
        if (f.sections[section].count(key)) f.problems.push_back("key twice in " + section + ": " + key);
        f.sections[section][key] = line.substr(equals + 1);
    }
    return f;
}

// The printf conversions of a text, in order.
std::vector<std::string> conversions(const std::string &text) {
    // "%-3d of %s" gives "%-3d" and "%s". Flags, width and precision belong to the match, so a
    // translation that changes them differs from the English text.
    static const std::regex conversion("%[-0-9.]*[a-z]");
    std::vector<std::string> found;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), conversion); it != std::sregex_iterator(); ++it)
        found.push_back(it->str());
    return found;
}

// The tab is part of the result: "Open\tCtrl+O" gives "\tCtrl+O", and a text without a tab gives
// an empty string.
std::string shortcut_of(const std::string &text) {
    const std::size_t tab = text.find('\t');
    return tab == std::string::npos ? "" : text.substr(tab);
}

// The identifiers lie in three ranges, and both ends of each are included.
std::vector<int> text_ids() {
    std::vector<int> ids;
    for (int id = FIRST_TEXT_ID; id <= LAST_TEXT_ID; ++id) ids.push_back(id);
    for (int id = FIRST_MESSAGE_ID; id <= LAST_MESSAGE_ID; ++id) ids.push_back(id);
    for (int id = FIRST_ENGINE_TEXT_ID; id <= LAST_ENGINE_TEXT_ID; ++id) ids.push_back(id);
    return ids;
}

// Stands in for a real dialog and records what translate_dialog sets, so no window is needed. A
// title that stays empty, or a control missing from the map, means that no text was delivered.
struct RecordedDialog : DialogTexts {
    std::string title;
    std::map<int, std::string> controls;
    void set_title(const std::string &text) override { title = text; }
    void set_control_text(int id, const std::string &text) override { controls[id] = text; }
};

// The menu's items by key ("ID<command>", "PID<nnnn>") with their texts.
void menu_texts(QMenu *menu, int &popup, std::map<std::string, std::string> &out);
// The popup counter runs on through the whole bar and is shared with menu_texts by reference. If
// the first menu holds one submenu, they are PID0001 and PID0002, and the second menu is PID0003.
// Each action on the bar must have a menu, as it is used without a check.
void menu_bar_texts(QMenuBar *bar, std::map<std::string, std::string> &out) {
    int popup = 1;
    for (QAction *a : bar->actions()) {
        char key[16];
        std::snprintf(key, sizeof key, "PID%04d", popup++);
        out[key] = a->text().toStdString();
        menu_texts(a->menu(), popup, out);
    }
}
void menu_texts(QMenu *menu, int &popup, std::map<std::string, std::string> &out) {
    for (QAction *a : menu->actions()) {
        if (a->isSeparator()) continue;
        if (a->menu()) {
            char key[16];
            // A popup takes its number before its contents are visited, so a submenu's number is
            // higher than its parent's. Inserting a popup shifts the numbers of all that follow.
            std::snprintf(key, sizeof key, "PID%04d", popup++);
            out[key] = a->text().toStdString();
            menu_texts(a->menu(), popup, out);
        } else {
            out["ID" + std::to_string(a->data().toInt())] = a->text().toStdString();
        }
    }
}

// These commands are exempt from the menu check, so a language file may leave them out.
bool is_test_item(const std::string &key) {
    for (int command : {CMD_TEST_EVAL, CMD_TEST_MOVE_GENERATOR, CMD_TEST_INDEXING})
        if (key == "ID" + std::to_string(command)) return true;
    return false;
}

}  // namespace

class LanguageFilesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The current language is global. It is put back after every row, also after a failed one, so
    // that later tests find English.
    void cleanup() { set_current_language(CMD_LANGUAGE_ENGLISH); }

    // Qt Test pairs this with the test of the same name without "_data" and runs that once for
    // each row, labelled with the language's name.
    void every_language_file_is_complete_data() {
        QTest::addColumn<int>("command");
        for (const Language &l : LANGUAGES) QTest::newRow(l.name) << l.command;
    }

    void every_language_file_is_complete() {
        QFETCH(int, command);
        // The index can be used without a check because the command was taken from LANGUAGES
        // itself.
        const Language &language = LANGUAGES[*language_index(command)];
        QVERIFY2(language_available(command), language.name);
        const LanguageFile file =
            read_language_file(language_file_path(app_folders().program_folder, language.name));
        // QFAIL leaves the test at the first problem, so an unreadable file does not get as far as
        // the section lookups below.
        for (const std::string &p : file.problems) QFAIL(p.c_str());
        // Must come before the lookups, which work on the current language.
        set_current_language(command);

        // Strings: found by the program's lookup in their own line, with the
        // English text's conversions.
        const Section &strings = file.sections.at("STRINGTABLE");
        for (int id : text_ids()) {
            const std::string key = "ID" + std::to_string(id);
            // Checked first because at() throws for a missing key, while this names the language
            // and the key.
            QVERIFY2(strings.count(key), (language.name + (" lacks string " + key)).c_str());
            const std::string value = unescape_language_value(strings.at(key));
            // The program's lookup must give the same text as the separate parser above, which
            // exposes an entry that is in the file but not found by the program.
            QCOMPARE(language_text(id), value);
            // The program's arguments are the same for every language, so kind, format and order
            // of the conversions must not change in translation.
            QVERIFY2(conversions(value) == conversions(builtin_text(id)), key.c_str());
            if (command == CMD_LANGUAGE_ENGLISH) QCOMPARE(value, std::string(builtin_text(id)));
        }

        // Dialogs: the title and every control with a text.
        for (const DialogResource &d : dialog_resources()) {
            const std::string marker = "[DLG_" + std::to_string(d.resource) + "]";
            QVERIFY2(file.sections.count(marker), (language.name + (" lacks " + marker)).c_str());
            RecordedDialog dialog;
            translate_dialog(dialog, d.resource);
            QVERIFY2(!dialog.title.empty(), marker.c_str());
            if (command == CMD_LANGUAGE_ENGLISH) QCOMPARE(dialog.title, std::string(d.caption));
            for (const DialogControlText &c : d.controls) {
                const std::string what = marker + " ID" + std::to_string(c.id);
                // Counting comes first because the subscript would add an empty entry for a
                // control that got no text.
                QVERIFY2(dialog.controls.count(c.id) && !dialog.controls[c.id].empty(), what.c_str());
                if (command == CMD_LANGUAGE_ENGLISH) QCOMPARE(dialog.controls[c.id], std::string(c.text));
            }
        }

        // The menu: a fresh menu bar translated item by item; every popup and
        // command item changes to its entry, shortcut texts kept.
        QMenuBar bar;
        MenuBar menu(&bar, [](int) {});
        std::map<std::string, std::string> english;
        // Read before translating: these built-in texts supply the keys that must exist and the
        // shortcuts that must survive.
        menu_bar_texts(&bar, english);
        translate_menu(menu.texts());
        std::map<std::string, std::string> translated;
        menu_bar_texts(&bar, translated);
        const Section &entries = file.sections.at("[Menu_102]");
        for (const auto &[key, text] : english) {
            if (is_test_item(key)) continue;
            QVERIFY2(entries.count(key), (language.name + (" lacks menu item " + key)).c_str());
            QCOMPARE(translated[key], unescape_language_value(entries.at(key)));
            // The part from the tab on must equal the built-in one, so a translated item may
            // change its wording but not its shortcut text.
            QCOMPARE(shortcut_of(translated[key]), shortcut_of(text));
            if (command == CMD_LANGUAGE_ENGLISH) QCOMPARE(translated[key], text);
        }
    }
};

int run_language_file_tests(int argc, char **argv) {
    LanguageFilesTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "language_files_test.moc"
