// Engines of other programs in the desktop program: added and set up in
// the Engines dialog, playing a side, analysing, and failing in every way
// the fake engine can; "engines.ini" unreadable. Pictures of the dialogs
// and of a game between two engines go into the build folder.

#include <filesystem>
#include <fstream>
#include <functional>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSpinBox>
#include <QTest>

#include "app/builtin_texts.h"
#include "app/engines_file.h"
#include "app/settings_store.h"
#include "game/commands.h"
#include "game/controller.h"
#include "game/text_format.h"
#include "gui/engine_params_dialog.h"
#include "gui/engines_dialog.h"
#include "desktop_fixture.h"

namespace {

const std::string OUT = TW_TEST_OUTPUT;
// Three men against two: White wins in about a dozen moves.
const char *const SHORT_GAME = "W:W31,32,33:B9,10";
constexpr int GAME_MS = 30000;

ExternalEngine ours() { return {"Tarnwick", TARNWICK_CLI, {"hub"}, {{"hash", "4"}, {"book", "false"}}}; }
ExternalEngine fake(const std::string &how) { return {"Fake " + how, FAKE_HUB_ENGINE, {how}, {}}; }

// The dialogs that open next: the Engines dialog and the parameters dialog
// it opens are filled in by these and closed with OK.
void next_dialogs(std::function<void(EnginesDialog &)> engines, std::function<void(EngineParamsDialog &)> params = {}) {
    fixture().desktop->run_dialog = [engines, params](QDialog &dialog) {
        if (auto *d = dynamic_cast<EnginesDialog *>(&dialog)) engines(*d);
        else if (auto *p = dynamic_cast<EngineParamsDialog *>(&dialog); p && params) params(*p);
        dialog.accept();
        return dialog.result();
    };
}

void save_picture(QWidget &w, const std::string &name) {
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QVERIFY(w.grab().save(QString::fromStdString(OUT + "/" + name)));
    w.hide();
}

void choose(QComboBox *list, const std::string &engine) {
    const int i = list->findText(QString::fromStdString(engine));
    QVERIFY(i >= 0);
    list->setCurrentIndex(i);
}

Controller &c() { return fixture().c(); }
std::string game_text() { return fixture().desktop->view().game_text(); }

void autoplay_from(const char *fen) {
    fixture().paste(fen);
    fixture().desktop->command(CMD_AUTOPLAY);
}

}  // namespace

class EnginesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() {
        fixture().desktop->use_engines({}, {});
        fixture().reset();
    }
    void cleanupTestCase() {
        fixture().desktop->use_engines({}, {});
        std::filesystem::remove_all(engines_file_path(settings_folder()));
    }

    // Added by its program and arguments, its id shown, a parameter set
    // in the dialog made from its param lines, chosen for Black: saved in
    // engines.ini and started.
    void adds_our_hub_engine_and_sets_a_parameter() {
        bool params_shown = false;
        int set_hash = 0;
        next_dialogs(
            [&](EnginesDialog &d) {
                QCOMPARE(d.list()->count(), 1);
                d.program_edit()->setText(TARNWICK_CLI);
                d.arguments_edit()->setText("hub");
                d.add();
                QCOMPARE(d.list()->count(), 2);
                QCOMPARE(d.list()->currentItem()->text(), QString("Tarnwick"));
                QCOMPARE(d.name_label()->text(), QString("Tarnwick"));
                QCOMPARE(d.version_label()->text(), QString("0.1"));
                QCOMPARE(d.author_label()->text(), QString("Quillfen"));
                d.edit_params();
                QVERIFY(params_shown);
                choose(d.role_list(1108), "Tarnwick");
                save_picture(d, "engines_dialog.png");
            },
            [&](EngineParamsDialog &p) {
                params_shown = true;
                auto *hash = qobject_cast<QSpinBox *>(p.field("hash"));
                QVERIFY(hash);
                QCOMPARE(hash->maximum(), 65536);
                QCOMPARE(hash->minimum(), 1);
                QVERIFY(qobject_cast<QCheckBox *>(p.field("book")));
                QCOMPARE(qobject_cast<QComboBox *>(p.field("book-mode"))->count(), 3);
                QVERIFY(qobject_cast<QLineEdit *>(p.field("weights")));
                hash->setValue(hash->value() == 8 ? 16 : 8);
                set_hash = hash->value();
                save_picture(p, "engine_params_dialog.png");
            });
        fixture().desktop->command(CMD_ENGINES);
        QVERIFY(fixture().messages.empty());
        const EnginesLoad load = load_engines();
        QCOMPARE(load.engines.size(), std::size_t(1));
        QCOMPARE(load.engines[0].program, std::string(TARNWICK_CLI));
        QVERIFY(load.engines[0].params ==
                (std::vector<std::pair<std::string, std::string>>{{"hash", std::to_string(set_hash)}}));
        QVERIFY(load.choice == (EngineChoice{"", "Tarnwick", ""}));
        QVERIFY(c().players[BLACK]);
        QCOMPARE(c().players[BLACK]->name(), std::string("Tarnwick"));
        QVERIFY(!c().players[WHITE]);
    }

    // OK in the parameters dialog keeps the engine's own value of every field
    // left alone, even one the field cannot show exactly.
    void untouched_parameters_keep_their_values() {
        const std::vector<HubParam> params = {
            {"margin", HubParamType::REAL, "0.0005", 0, 1, {}},
            {"nodes", HubParamType::INT, "7000", 0, 0, {}},
            {"style", HubParamType::ENUM, "odd", 0, 0, {"calm", "sharp"}},
            {"depth", HubParamType::INT, "5", 1, 40, {}},
        };
        EngineParamsDialog dialog(nullptr, params);
        QCOMPARE(qobject_cast<QSpinBox *>(dialog.field("nodes"))->value(), 7000);
        std::vector<HubParam> out = dialog.values();
        for (std::size_t i = 0; i < params.size(); ++i) QCOMPARE(out[i].value, params[i].value);
        qobject_cast<QSpinBox *>(dialog.field("depth"))->setValue(9);
        out = dialog.values();
        QCOMPARE(out[3].value, std::string("9"));
        QCOMPARE(out[0].value, std::string("0.0005"));
        QCOMPARE(out[2].value, std::string("odd"));
    }

    // It plays Black against the built-in engine at 0.05 s a move until
    // White has won; the header and the game window name it.
    void plays_a_side_to_the_end_of_the_game() {
        fixture().desktop->use_engines({ours()}, {"", "Tarnwick", ""});
        autoplay_from(SHORT_GAME);
        QTRY_VERIFY_WITH_TIMEOUT(c().gui_mode == NORMAL_MODE, GAME_MS);
        QVERIFY(fixture().messages.empty());
        QCOMPARE(fixture().desktop->window().status_text(), QString("Game over"));
        QVERIFY(c().history.history_end > 4);
        QCOMPARE(c().info.black_name, std::string("Tarnwick"));
        QVERIFY(game_text().starts_with(std::string(builtin_text(TEXT_BUILTIN_ENGINE)) + " - Tarnwick\n"));
        fixture().desktop->command(CMD_COPY_GAME);
        QVERIFY(fixture().desktop->view().clipboard_text().find("[Black \"Tarnwick\"]") != std::string::npos);
    }

    // Two of our Hub engines, a game in progress, as a picture.
    void two_engines_play_each_other() {
        ExternalEngine second = ours();
        second.name = "Tarnwick 2";
        fixture().desktop->use_engines({ours(), second}, {"Tarnwick", "Tarnwick 2", ""});
        app_settings().seconds_per_move = 0.2;
        autoplay_from("W:W27,28,32,33,37,38,K45,47:B12,13,16,18,19,22,K24,26");
        QTRY_VERIFY_WITH_TIMEOUT(c().history.history_end >= 5 || c().gui_mode == NORMAL_MODE, GAME_MS);
        QVERIFY(fixture().messages.empty());
        QVERIFY(game_text().starts_with("Tarnwick - Tarnwick\n"));
        QVERIFY(fixture().desktop->window().grab().save(QString::fromStdString(OUT + "/engine_game.png")));
        fixture().desktop->command(CMD_NORMAL);
    }

    // Analysis with it: the running line in the status bar and the score
    // in the evaluation graph, until stopped.
    void analyses_until_stopped() {
        fixture().desktop->use_engines({ours()}, {"", "", "Tarnwick"});
        app_settings().seconds_per_move = 60;
        fixture().desktop->command(CMD_ANALYSIS);
        QTRY_VERIFY_WITH_TIMEOUT(score_of(c().scores, 0).has_value(), 10000);
        QVERIFY(fixture().desktop->window().status_text().contains("depth"));
        QVERIFY(engine_thinking(c()));
        fixture().desktop->command(CMD_START_STOP_SEARCH);
        QTRY_VERIFY_WITH_TIMEOUT(!c().search.running(), 3000);
        QCOMPARE(c().gui_mode, static_cast<int>(ANALYSIS_MODE));
        QVERIFY(fixture().messages.empty());
        // Its allscores analyses are the built-in engine's alone.
        fixture().desktop->command(CMD_ANALYSIS_ALLSCORES);
        QCOMPARE(fixture().messages.size(), std::size_t(1));
        QCOMPARE(fixture().messages[0].text, std::string(builtin_text(TEXT_ALLSCORES_NEEDS_BUILTIN)));
    }

    // Each fault gives a message box naming the engine and what it did; the
    // game and its history stay, and a new game starts the engine again.
    void a_faulty_engine_stops_the_game_and_keeps_it_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("says");
        QTest::addColumn<int>("entries");
        QTest::newRow("crash mid-game") << "late-crash" << "engine Fake-late-crash exited with status 3" << 6;
        QTest::newRow("garbage") << "garbage" << "engine Fake-garbage wrote garbage: info depth=\"3" << 2;
        QTest::newRow("illegal move") << "illegal" << "engine Fake-illegal played an illegal move: 32-99" << 2;
    }
    void a_faulty_engine_stops_the_game_and_keeps_it() {
        QFETCH(QString, how);
        QFETCH(QString, says);
        QFETCH(int, entries);
        const ExternalEngine engine = fake(how.toStdString());
        fixture().desktop->use_engines({engine}, {"", engine.name, ""});
        autoplay_from(SHORT_GAME);
        QTRY_VERIFY_WITH_TIMEOUT(c().gui_mode == NORMAL_MODE, GAME_MS);
        QCOMPARE(fixture().messages.size(), std::size_t(1));
        QCOMPARE(QString::fromStdString(fixture().messages[0].text), says);
        QCOMPARE(c().history.history_end, entries);
        QCOMPARE(c().current_position, c().history.entries[entries - 1].position);
        // Asked again, the ended engine gives a message instead of a move;
        // a new game starts it again.
        fixture().desktop->command(CMD_START_STOP_SEARCH);
        QCOMPARE(fixture().messages.size(), std::size_t(2));
        QCOMPARE(fixture().messages[1].text, format_text(TEXT_ENGINE_NOT_RUNNING, ("Fake-" + how.toStdString()).c_str()));
        QCOMPARE(c().history.history_end, entries);
        fixture().desktop->command(CMD_NEW_GAME);
        QVERIFY(c().players[BLACK]);
        QVERIFY(fixture().desktop->engine_set().client(engine.name));
        QCOMPARE(fixture().desktop->engine_set().client(engine.name)->failure(), std::string());
    }

    void an_engine_that_cannot_start_leaves_its_side_to_the_built_in_engine() {
        fixture().desktop->use_engines({fake("dead")}, {"", "Fake dead", ""});
        QCOMPARE(fixture().messages.size(), std::size_t(1));
        const std::string &text = fixture().messages[0].text;
        QVERIFY2(text.find("Fake dead: engine") != std::string::npos, text.c_str());
        QVERIFY2(text.find("exited with status 4") != std::string::npos, text.c_str());
        QVERIFY(!c().players[BLACK]);
        fixture().paste("B:W31,32,33:B9,10");
        fixture().desktop->command(CMD_START_STOP_SEARCH);  // Black's move, the built-in engine's
        QTRY_VERIFY_WITH_TIMEOUT(c().history.history_end == 2, 10000);
        QCOMPARE(fixture().messages.size(), std::size_t(1));
    }

    void an_engine_deaf_to_stop_is_ended() {
        fixture().desktop->use_engines({fake("deaf")}, {"", "", "Fake deaf"});
        app_settings().seconds_per_move = 60;
        fixture().desktop->command(CMD_ANALYSIS);
        QTRY_VERIFY_WITH_TIMEOUT(engine_thinking(c()), 3000);
        fixture().desktop->command(CMD_START_STOP_SEARCH);
        QTRY_VERIFY_WITH_TIMEOUT(!fixture().messages.empty(), 5000);
        QCOMPARE(fixture().messages[0].text, std::string("engine Fake-deaf did not answer stop within 2.0 s"));
        QCOMPARE(c().gui_mode, static_cast<int>(NORMAL_MODE));
        QCOMPARE(c().history.history_end, 1);
    }

    // Like the settings records: a file that cannot be read leaves the
    // built-in engine, with a line in the status bar and no message box; a
    // missing file is no engines at all, silently.
    void an_unreadable_engines_file_leaves_the_built_in_engine_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("status");
        QTest::newRow("missing") << 0 << "";
        QTest::newRow("folder") << 1 << "is a folder";
        QTest::newRow("binary") << 2 << "not a text file";
        QTest::newRow("garbled text") << 3 << "";
    }
    void an_unreadable_engines_file_leaves_the_built_in_engine() {
        QFETCH(int, kind);
        QFETCH(QString, status);
        const std::string path = engines_file_path(settings_folder());
        fixture().desktop->use_engines({ours()}, {"Tarnwick", "", ""});
        std::filesystem::remove_all(path);
        if (kind == 1) std::filesystem::create_directories(path);
        if (kind == 2) std::ofstream(path) << std::string("[use]\nwhite=Tarnwick\n\0\1\2", 23);
        if (kind == 3) std::ofstream(path) << "[Tarnwick\nprogram\n=hub\n[use]\nwhite=Tarnwick\n";
        fixture().desktop->window().set_status_text("");
        fixture().desktop->load_engines_file();
        QVERIFY(fixture().messages.empty());
        QVERIFY(!c().players[WHITE]);
        QVERIFY(fixture().desktop->engine_entries().empty());
        const QString shown = fixture().desktop->window().status_text();
        QVERIFY2(status.isEmpty() ? shown.isEmpty() : shown.contains(status), qPrintable(shown));
        // The Engines dialog then saves over a file, and says so when it cannot.
        next_dialogs([](EnginesDialog &) {});
        fixture().desktop->command(CMD_ENGINES);
        QCOMPARE(fixture().messages.size(), std::size_t(kind == 1 ? 1 : 0));
        QCOMPARE(std::filesystem::is_regular_file(path), kind != 1);
        std::filesystem::remove_all(path);
    }
};

int run_engine_tests(int argc, char **argv) {
    EnginesTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "engines_test.moc"
