// The checks behind the dialogs, without windows: what is refused, what is
// stored, how numbers are shown.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/builtin_texts.h"
#include "game/form_numbers.h"
#include "game/game_info_form.h"
#include "game/game_selection.h"
#include "game/game_time_form.h"
#include "game/match_form.h"
#include "game/pdn_game_list.h"

namespace {

// Each test fills a form with text as a user would type it, hands it to the function that reads or
// stores it, and compares the answer and the settings afterwards. An answer of 0 means the values
// were taken; another answer is a refusal, and the settings must then be as they were. The later
// tests check result rows, texts cut by bytes and the choice from a list of games. The helper here
// starts from the form of default settings, so the increment fields are already filled in.
GameTimeForm classic(const char *moves, const char *minutes, const char *operator_seconds) {
    GameTimeForm f = game_time_form(Settings{}, Settings2{});
    f.moves = moves;
    f.minutes = minutes;
    f.operator_seconds = operator_seconds;
    return f;
}

}  // namespace

TEST(FormNumbers, OnlyWholeFieldsAreNumbers) {
    EXPECT_EQ(parse_whole_number(" 90 "), 90);
    EXPECT_EQ(parse_whole_number("-3"), -3);
    // The last text has eleven digits, too many for a 32-bit int: it has to give no value, not a
    // wrapped one.
    for (const char *bad : {"", "  ", "9x", "1.5", "x9", "99999999999"})
        EXPECT_FALSE(parse_whole_number(bad)) << bad;
    EXPECT_DOUBLE_EQ(*parse_decimal("7.5"), 7.5);
    EXPECT_DOUBLE_EQ(*parse_decimal(".05"), 0.05);
    // The C library's strtod reads "inf" and "nan" as numbers and "1e999" overflows a double, so a
    // plain conversion would not be enough to refuse these.
    for (const char *bad : {"", "7,5", "abc", "inf", "nan", "1e999"}) EXPECT_FALSE(parse_decimal(bad)) << bad;
}

TEST(GameTimeForm, MinutesShowWithoutNeedlessDecimals) {
    const struct {
        double minutes;
        const char *shown;
    } cases[] = {{7.0, "7"}, {7.5, "7.5"}, {7.04, "7"}, {7.06, "7.1"}, {0.05, "0.1"}, {120.0, "120"}};
    // Rounded to one decimal, and a decimal of 0 is left off: 7.04 becomes 7.0 and shows as "7",
    // 7.06 shows as "7.1".
    for (const auto &c : cases) EXPECT_EQ(minutes_text(c.minutes), c.shown) << c.minutes;
    Settings s;
    Settings2 s2;
    s2.initial_seconds = 1;
    s2.increment_seconds = 0.1;
    const GameTimeForm f = game_time_form(s, s2);
    // Unlike the minutes, the seconds keep a fixed number of decimals, one here and three for the
    // increment, even when they are zeros.
    EXPECT_EQ(f.initial_seconds, "1.0");
    EXPECT_EQ(f.increment_seconds, "0.100");
}

TEST(GameTimeForm, AcceptedValuesAreStoredAndRefusedOnesLeaveEverything) {
    // The time left for a move is minutes * 60 / moves - operator seconds. With 90 moves in 10
    // minutes and 7 operator seconds that is 600 / 90 - 7 = -0.33 s, which is refused, while 0.6 s
    // still passes.
    const struct {
        const char *moves, *minutes, *operator_seconds;
        int answer;
    } cases[] = {
        {"90", "1", "0", 0},                    // 0.67 s a move
        {"90", "0.05", "0", 187},               // 0.033 s a move
        {"60", "1", "0", 0},                    // exactly 1 s
        {"1", "0.01", "0", 0},                  // 0.6 s
        {"90", "10", "7", 187},                 // 6.67 - 7 s
        {"0", "10", "0", TEXT_TOO_FEW_MOVES},   // no division by zero
        {"-5", "10", "0", TEXT_TOO_FEW_MOVES},
        {"90", "-1", "0", TEXT_NEGATIVE_TIME},
        {"90", "10", "-2", TEXT_NEGATIVE_TIME},
        {"ninety", "10", "0", TEXT_NOT_A_NUMBER},
        {"90", "", "0", TEXT_NOT_A_NUMBER},
    };
    for (const auto &c : cases) {
        Settings s;
        Settings2 s2;
        // Starting values that differ from what the cases enter, so that a refusal which had
        // already stored one field would show in the comparison below.
        s.clock_moves = 40;
        s.clock_minutes = 3;
        s.operator_seconds = 2;
        GameTimeForm f = classic(c.moves, c.minutes, c.operator_seconds);
        // Both increment fields are valid in every case, so a refusal can come from the three
        // classic fields alone.
        f.initial_seconds = "30";
        f.increment_seconds = "0.5";
        const Settings before = s;
        const Settings2 before2 = s2;
        const int answer = store_game_time(f, s, s2);
        EXPECT_EQ(answer, c.answer) << c.moves << " in " << c.minutes;
        // Storing is all or nothing across both settings structs: one bad field keeps the good
        // ones out too.
        if (answer != 0) {
            EXPECT_EQ(s, before) << c.moves << " in " << c.minutes;
            EXPECT_EQ(s2, before2);
        } else {
            EXPECT_EQ(s.clock_moves, *parse_whole_number(c.moves));
            EXPECT_DOUBLE_EQ(s.clock_minutes, *parse_decimal(c.minutes));
            EXPECT_EQ(s.operator_seconds, *parse_whole_number(c.operator_seconds));
            EXPECT_DOUBLE_EQ(s2.initial_seconds, 30);
            EXPECT_DOUBLE_EQ(s2.increment_seconds, 0.5);
        }
    }
}

TEST(GameTimeForm, BadIncrementFieldsAreRefusedToo) {
    for (const char *bad : {"", "-1", "x"}) {
        Settings s;
        Settings2 s2;
        const Settings2 before2 = s2;
        // The classic fields are good, 7 * 60 / 90 = 4.67 s a move, so the increment field has to
        // cause the refusal.
        GameTimeForm f = classic("90", "7", "0");
        f.increment_seconds = bad;
        EXPECT_NE(store_game_time(f, s, s2), 0) << bad;
        EXPECT_EQ(s2, before2);
    }
}

TEST(MatchForm, TimesShowForTheChosenTimeControl) {
    MatchSetup setup;
    setup.minutes = 7.05;
    setup.moves = 75;
    setup.initial_seconds = 90;
    setup.increment_seconds = 1.5;
    MatchForm f = match_form(setup);
    EXPECT_EQ(f.first_time, "7");  // a fraction below 0.1 is dropped here
    EXPECT_EQ(f.second_time, "75");
    // The same two fields serve both time controls: minutes and moves, or initial seconds and
    // increment. The last argument picks the pair.
    show_match_times(f, setup, true);
    EXPECT_EQ(f.first_time, "90.0");
    EXPECT_EQ(f.second_time, "1.500");
    setup.minutes = 7.5;
    // Switching back fills the fields from the setup again, so the new 7.5 minutes appear and the
    // seconds shown before are gone.
    show_match_times(f, setup, false);
    EXPECT_EQ(f.first_time, "7.5");
}

TEST(MatchForm, ReadingChecksEveryFieldAndChangesNothingOnARefusal) {
    // `first` and `second` are minutes and moves when `incremental` is false, otherwise initial
    // seconds and increment. In the 187 case, 0.01 minutes for 50 moves is 0.012 s a move.
    const struct {
        bool incremental;
        const char *repeat, *first, *second;
        int answer;
    } cases[] = {
        {false, "3", "10", "50", 0},
        {false, "0", "10", "50", 0},  // a repeat count below 2 is one round
        {false, "x", "10", "50", TEXT_NOT_A_NUMBER},
        {false, "1", "10", "0", TEXT_TOO_FEW_MOVES},
        {false, "1", "-10", "50", TEXT_NEGATIVE_TIME},
        {false, "1", "0.01", "50", 187},
        {true, "1", "60", "0.5", 0},
        {true, "1", "60", "-0.5", TEXT_NEGATIVE_TIME},
        {true, "1", "", "0.5", TEXT_NOT_A_NUMBER},
    };
    for (const auto &c : cases) {
        MatchSetup setup;
        const MatchSetup before = setup;
        MatchForm f = match_form(setup);
        f.source = MATCH_SOURCE_THREE_MOVE;
        f.start_file = "start.pdn";
        f.incremental = c.incremental;
        f.repeat = c.repeat;
        f.first_time = c.first;
        f.second_time = c.second;
        EXPECT_EQ(read_match_form(f, setup), c.answer) << c.repeat << " " << c.first << " " << c.second;
        if (c.answer != 0) {
            EXPECT_EQ(setup.source, before.source);
            EXPECT_EQ(setup.repeat, before.repeat);
            EXPECT_DOUBLE_EQ(setup.minutes, before.minutes);
            EXPECT_EQ(setup.moves, before.moves);
            EXPECT_DOUBLE_EQ(setup.increment_seconds, before.increment_seconds);
            continue;
        }
        EXPECT_EQ(setup.source, MATCH_SOURCE_THREE_MOVE);
        EXPECT_EQ(setup.start_file, "start.pdn");
        EXPECT_EQ(setup.incremental, c.incremental);
        // A repeat of "0" is accepted but stored as 1.
        EXPECT_EQ(setup.repeat, std::max(1, *parse_whole_number(c.repeat)));
        if (c.incremental) EXPECT_DOUBLE_EQ(setup.increment_seconds, *parse_decimal(c.second));
        else EXPECT_EQ(setup.moves, *parse_whole_number(c.second));
    }
}

TEST(MatchForm, ResumeIsOfferedForAnUnfinishedMatch) {
    // The arguments are the source, the repeat count and the games already played.
    EXPECT_FALSE(resume_enabled(MATCH_SOURCE_TWO_MOVE, 1, 0));
    EXPECT_TRUE(resume_enabled(MATCH_SOURCE_TWO_MOVE, 1, 1));
    EXPECT_TRUE(resume_enabled(MATCH_SOURCE_TWO_MOVE, 1, 157));
    EXPECT_FALSE(resume_enabled(MATCH_SOURCE_TWO_MOVE, 1, 158));  // 79 ballots twice: done
    // Two rounds make 79 * 2 * 2 = 316 games, so 158 is only half of the match.
    EXPECT_TRUE(resume_enabled(MATCH_SOURCE_TWO_MOVE, 2, 158));
    EXPECT_TRUE(resume_enabled(MATCH_SOURCE_THREE_MOVE, 1, 985));
    EXPECT_FALSE(resume_enabled(MATCH_SOURCE_THREE_MOVE, 1, 986));
    // For a PDN source resuming is offered even with no game played, unlike the two-move case
    // above.
    EXPECT_TRUE(resume_enabled(MATCH_SOURCE_PDN, 1, 0));
}

TEST(GameInfoForm, ResultRowsAndTextsCutToTheHeaderFields) {
    // The two functions must be inverses, or a result would change just by passing through the
    // dialog's list.
    for (int result : {RESULT_WHITE_WIN, RESULT_BLACK_WIN, RESULT_DRAW, RESULT_UNKNOWN})
        EXPECT_EQ(result_of_row(row_of_result(result)), result);
    EXPECT_EQ(result_text_id(result_of_row(0)), 183);
    EXPECT_EQ(result_text_id(result_of_row(3)), 186);
    // Today's date is filled in only when the game has none; a date already there is kept.
    EXPECT_EQ(game_info_for_dialog(GameInfo{}).date, today_text());
    GameInfo dated;
    dated.date = "1999.01.02";
    EXPECT_EQ(game_info_for_dialog(dated).date, "1999.01.02");

    GameInfo entered;
    entered.event = std::string(100, 'e');
    // A cut at 79 bytes would keep the first byte of the last character without its second, so the
    // text has to end at 78.
    entered.white_name = std::string(78, 'w') + "\xc3\xa9";  // 80 bytes, the last character two of them
    entered.black_name = "Sijbrands";
    entered.result = RESULT_DRAW;
    GameInfo stored;
    store_game_info(entered, stored);
    EXPECT_EQ(stored.event, std::string(79, 'e'));
    EXPECT_EQ(stored.white_name, std::string(78, 'w'));  // no half character
    EXPECT_EQ(stored.black_name, "Sijbrands");
    EXPECT_EQ(stored.result, RESULT_DRAW);
}

TEST(GameSelection, LinesAreOneLineOfAtMost219Bytes) {
    // Each run of blanks and line breaks becomes one space. Those at the start vanish, but the one
    // at the end stays.
    EXPECT_EQ(game_selection_line("\n\r\n  [Event \"a\"]\r\n[White \"b\"]\n1. 32-28 *\n"),
              "[Event \"a\"] [White \"b\"] 1. 32-28 * ");
    const std::string long_game = "[Event \"" + std::string(300, 'x') + "\"]";
    EXPECT_EQ(game_selection_line(long_game).size(), GAME_SELECTION_LINE_LENGTH);
    // A two-byte character across the cut is dropped whole.
    const std::string cut = std::string(218, 'x') + "\xd0\xb6" + "tail";
    // The character would take bytes 219 and 220, one past the limit, so the line ends before it.
    EXPECT_EQ(game_selection_line(cut), std::string(218, 'x'));
    // Here the same character takes bytes 218 and 219 and just fits.
    const std::string fits = std::string(217, 'x') + "\xd0\xb6" + "tail";
    EXPECT_EQ(game_selection_line(fits), fits.substr(0, 219));
}

TEST(GameSelection, TheLastChoiceIsKeptAndCancelForgetsIt) {
    GameSelection s;
    EXPECT_EQ(finish_game_selection(s, true, 2, 5), 2);
    EXPECT_EQ(s.last, 2);
    // The row passed in is still 2, yet a cancel answers -1 and also clears the remembered choice.
    EXPECT_EQ(finish_game_selection(s, false, 2, 5), -1);
    EXPECT_EQ(s.last, -1);
    EXPECT_EQ(finish_game_selection(s, true, 4, 5), 4);
    EXPECT_EQ(finish_game_selection(s, true, -1, 5), -1);  // OK with nothing selected loads nothing
    EXPECT_EQ(s.last, -1);
    // Rows count from 0, so in a list of 5 the last valid row is 4 and 5 is already outside.
    EXPECT_EQ(finish_game_selection(s, true, 5, 5), -1);
}

TEST(GameSelection, AFileOfMoreThan20000GamesListsTheFirst20000) {
    const std::string file = testing::TempDir() + "many_games.pdn";
    {
        // The stream lives in its own block so that it is flushed and closed before the list is
        // read.
        std::ofstream out(file);
        for (int i = 1; i <= 20005; ++i) out << "[Event \"game " << i << "\"]\n1. 32-28 *\n\n";
    }
    std::size_t count = 0;
    const auto lines = pdn_game_list(file, &count);
    // Removed before the first ASSERT, which would leave the test on a failure and the file
    // behind.
    std::filesystem::remove(file);
    ASSERT_TRUE(lines);
    // The count covers the whole file, though the list stops earlier; the two differ by 5 here.
    EXPECT_EQ(count, 20005u);
    ASSERT_EQ(lines->size(), GAME_SELECTION_MAX_LINES);
    EXPECT_EQ(lines->front(), "[Event \"game 1\"] 1. 32-28 *");
    // The first 20 bytes are exactly the event tag, which shows that the list ends with game
    // 20000.
    EXPECT_EQ(lines->back().substr(0, 20), "[Event \"game 20000\"]");
}
