/*
 * Searches a game's positions as a chain: a start function fills run.games and begins game 0,
 * search_here launches one search, and analysis_step takes its answer, stores the score, adds the
 * engine's text as a comment and replays the next element to search again. When the replay ends,
 * the report is added, the game is written and the next game begins. The cursor, the replay state
 * and the per-entry vectors in AnalysisRun carry the run from step to step and must stay in line
 * with the controller's history.
 */
#include "game/analysis_run.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <filesystem>

#include "app/folders.h"
#include "app/languages.h"
#include "app/settings_store.h"
#include "board/fen.h"
#include "game/commands.h"
#include "game/text_format.h"
#include "pdn/board_game.h"
#include "pdn/pdn_build.h"
#include "pdn/pdn_error.h"
#include "pdn/pdn_reader.h"
#include "pdn/pdn_writer.h"

namespace {

// The time settings allow no run: shows why.
bool time_conflict(Controller &c, const std::string &clock_text, const std::string &infinite_text,
                   const std::string &caption) {
    if (app_settings().game_clock_mode) {
        c.view->message_box(clock_text, caption, MessageKind::WARNING);
        return true;
    }
    if (app_settings().time_command == CMD_TIME_INFINITE) {
        c.view->message_box(infinite_text, caption, MessageKind::WARNING);
        return true;
    }
    return false;
}

// Entry 0 gives the start, and each later entry below history_end becomes a set-up or the move
// that leads from its predecessor to it.
PdnGame game_from_history(const Controller &c) {
    PdnGame game;
    const GameHistory &h = c.history;
    add_tag_element(game, "Event", c.info.event);
    add_tag_element(game, "Date", c.info.date);
    add_tag_element(game, "White", c.info.white_name);
    add_tag_element(game, "Black", c.info.black_name);
    add_tag_element(game, "Result", result_text(c.info.result));
    const HistoryEntry &first = h.entries[0];
    // The tag is left out only for the standard start with White to move; the same position with
    // Black to move still needs it.
    if (!(first.side_to_move == WHITE && first.position == start_position()))
        add_tag_element(game, "FEN", position_to_fen(first.position, first.side_to_move));
    for (int i = 1; i < h.history_end; ++i) {
        const HistoryEntry &e = h.entries[i], &before = h.entries[i - 1];
        if (e.starts_from_setup) add_fen_element(game, e.position, e.side_to_move);
        else add_move_element(game, before.position, before.side_to_move, e.position);
    }
    return game;
}

void search_here(AnalysisRun &run, Controller &c) {
    // The callback gets the count before this position is added, so 0 for the first search of a
    // game.
    if (run.progress) run.progress(run.game_index, run.positions, run.games.size());
    ++run.positions;
    // start_search is handed only the controller, so position and side must be in place before it.
    c.current_position = run.replay.position;
    set_side_to_move(c, run.replay.side_to_move);
    refresh_game_window(c);
    redraw_board(c);
    start_search(c);
}

// Starts game `run.game_index`; `first` deletes the analysis file.
void start_game(AnalysisRun &run, Controller &c, bool first) {
    run.replay = game_start(run.games[run.game_index], run.cursor);
    run.positions = 0;
    run.searched.clear();
    // One flag for the start position, which is no set-up; analysis_step adds one more with each
    // history entry.
    run.setup_entries.assign(1, false);
    if (first) std::remove(analysis_file_path().c_str());
    reset_history(c, run.replay.position, run.replay.side_to_move);
    search_here(run, c);
}

void begin_run(AnalysisRun &run, Controller &c) {
    run.game_index = 0;
    run.game_errors.clear();
    run.write_failed = false;
    // A PDN file that yields no games ends here, back in normal mode.
    if (run.games.empty()) {
        set_gui_mode(c, NORMAL_MODE);
        return;
    }
    start_game(run, c, true);
}

// The report's marks after the moves of the game record, its summary at the
// end of it, and the marks on the controller's entries.
void finish_report(AnalysisRun &run, Controller &c, PdnGame &game) {
    // searched and setup_entries have equal length here, one item per history entry, since each
    // entry got its search before the next was added.
    run.report = game_report(run.searched, run.setup_entries);
    std::vector<MoveMark> marks(run.searched.size(), MoveMark::NONE);
    for (const MoveReport &m : run.report.moves) {
        marks[static_cast<std::size_t>(m.entry)] = m.mark;
        record_mark(c.scores, m.entry, m.mark);
    }
    std::size_t cursor = 0;
    game_start(game, cursor);
    // Counts history entries along the elements. The start has no element, so the count is raised
    // before use: the first move takes marks[1], the second marks[2]. A set-up is counted but gets
    // no mark, and comments are passed over.
    std::size_t entry = 0;
    for (std::size_t i = cursor; i < game.elements.size(); ++i) {
        PdnElement &e = game.elements[i];
        if (e.kind != PDN_MOVE && e.kind != PDN_FEN) continue;
        // The bound leaves out elements behind the last searched entry, as in a game whose replay
        // stopped at a bad move.
        if (++entry < marks.size() && e.kind == PDN_MOVE) e.text = mark_text(marks[entry]);
    }
    const std::string white = report_summary_line(run.report.white, WHITE);
    const std::string black = report_summary_line(run.report.black, BLACK);
    game.elements.push_back(PdnElement{PDN_COMMENT, "", "{" + white + "}", {}});
    game.elements.push_back(PdnElement{PDN_COMMENT, "", "{" + black + "}", {}});
    c.view->evaluation_changed();
    refresh_game_window(c);
    c.view->status_bar(white + "; " + black);
}

}  // namespace

std::string report_summary_line(const SideSummary &s, int side) {
    return format_text(side == WHITE ? 253 : 254, s.blunders, s.mistakes, s.dubious);
}

std::string analysis_file_path() { return app_folders().data_folder + "analysis" + app_folders().suffix + ".txt"; }

void start_analyze_game(AnalysisRun &run, Controller &c, bool allscores) {
    if (!prepare_for_run(c)) return;
    // The start position is an entry too, so 1 means that no move was made.
    if (c.history.history_end <= 1) {
        set_gui_mode(c, NORMAL_MODE);
        c.view->message_box(language_text(222), language_text(223), MessageKind::INFO);
        return;
    }
    if (time_conflict(c, language_text(224), language_text(226), language_text(225))) return;
    set_gui_mode(c, allscores ? ANALYZE_GAME_ALLSCORES_MODE : ANALYZE_GAME_MODE);
    run.games.clear();
    run.games.push_back(game_from_history(c));
    begin_run(run, c);
}

void start_analyze_pdn(AnalysisRun &run, Controller &c, const std::string &file, bool allscores) {
    // With choose_file empty, start_analyze_chosen_pdn falls back to run.pdn_file; the caller's
    // chooser is put back after the start.
    std::function<std::string()> kept = std::move(run.choose_file);
    run.choose_file = nullptr;
    run.pdn_file = file;
    start_analyze_chosen_pdn(run, c, allscores);
    run.choose_file = std::move(kept);
}

void start_analyze_chosen_pdn(AnalysisRun &run, Controller &c, bool allscores) {
    if (!prepare_for_run(c)) return;
    if (time_conflict(c, "Select a fixed time per move for Analyze Game.",
                      "Search time per move is set to Infinite.  Select a shorter time per move using the Time menu.",
                      "Settings Conflict"))
        return;
    const std::string file = run.choose_file ? run.choose_file() : run.pdn_file;
    // Returns before run.games is cleared, so a cancelled choice leaves the loaded games as they
    // were.
    if (file.empty()) return;
    run.pdn_file = file;
    run.games.clear();
    std::error_code error;
    // This overload reports failure through `error` and -1 instead of throwing. The size serves
    // only as a test that the file can be reached.
    const std::uintmax_t size = std::filesystem::file_size(file, error);
    if (error || size == static_cast<std::uintmax_t>(-1)) {
        c.view->message_box(language_text(227), "", MessageKind::WARNING);
        return;
    }
    try {
        read_pdn_file(file, run.games);
    } catch (const PdnError &e) {
        // Games read before the error are dropped, so no partial list is left behind.
        run.games.clear();
        c.view->message_box(language_text(228) + " " + e.what(), "", MessageKind::WARNING);
        set_gui_mode(c, NORMAL_MODE);
        return;
    } catch (const std::exception &e) {
        run.games.clear();
        c.view->message_box(e.what(), "", MessageKind::WARNING);
        set_gui_mode(c, NORMAL_MODE);
        return;
    }
    // Set before begin_run, which puts NORMAL_MODE back when there are no games.
    set_gui_mode(c, allscores ? ANALYZE_PDN_ALLSCORES_MODE : ANALYZE_PDN_MODE);
    begin_run(run, c);
}

void analysis_step(AnalysisRun &run, Controller &c) {
    PdnGame &game = run.games.at(run.game_index);
    const EngineAnswer &answer = c.search.answer();
    // The answer belongs to the last entry, because search_here runs right after an entry is
    // added.
    record_engine_score(c, c.history.history_end - 1, answer.score);
    run.searched.push_back({answer.root, answer.side, answer.score, answer.move_scores});
    std::string comment = "{";
    comment += c.search.text();
    comment += '}';
    // Goes in before replay_next moves on, so that the comment stands behind the move just
    // searched.
    insert_comment_element(game, run.cursor, comment);
    bool more = false;
    try {
        more = replay_next(game, run.cursor, run.replay);
    } catch (const PdnError &e) {
        if (!run.go_on_after_bad_game) throw;
        // `more` is still false here, so the code below finishes and writes this game like one
        // that reached its end.
        run.game_errors.push_back("game " + std::to_string(run.game_index + 1) + ": " + e.what());
        // The game is written as it stands: comments up to the bad move.
    }
    if (more) {
        // The flag and the history entry are added together, which keeps setup_entries indexed by
        // entry.
        run.setup_entries.push_back(run.replay.setup != 0);
        addto_game_history(c, run.replay.position, run.replay.side_to_move, run.replay.setup);
        search_here(run, c);
        return;
    }
    finish_report(run, c, game);
    // Game 0 replaces the file's contents and later games are appended; truncating for each would
    // leave only the last one.
    const int flags = PDN_LINE_AFTER_COMMENT | (run.game_index == 0 ? PDN_TRUNCATE : 0);
    if (!write_game_records_file(analysis_file_path(), flags, run.games, run.game_index)) {
        run.write_failed = true;
        throw PdnError("Cannot write the analysis file " + analysis_file_path());
    }
    // After the last game the index equals games.size(), which analysis_progress reports as no
    // game.
    if (++run.game_index < run.games.size()) {
        start_game(run, c, false);
        return;
    }
    set_gui_mode(c, NORMAL_MODE);
    c.view->open_file(analysis_file_path());
}

AnalysisProgress analysis_progress(const AnalysisRun &run, const Controller &c) {
    AnalysisProgress p;
    if (run.game_index >= run.games.size()) return p;
    const PdnGame &game = run.games[run.game_index];
    std::size_t cursor = 0;
    game_start(game, cursor);
    // The start position plus one per move or set-up, so 40 moves give 41 positions.
    p.positions = 1;
    for (std::size_t i = cursor; i < game.elements.size(); ++i)
        p.positions += game.elements[i].kind == PDN_MOVE || game.elements[i].kind == PDN_FEN;
    p.game = static_cast<int>(run.game_index) + 1;
    p.games = static_cast<int>(run.games.size());
    // history_end is the 1-based number of the newest position; the limit holds if the history is
    // longer than this game.
    p.position = std::min(c.history.history_end, p.positions);
    return p;
}

std::string analysis_progress_text(const AnalysisProgress &p) {
    return format_text(252, p.game, p.games, p.position, p.positions);
}

// The hooks keep a reference to `run`, so it must live as long as the controller may call them.
void attach_analysis_run(AnalysisRun &run, Controller &c) {
    c.analysis.step = [&run](Controller &ctl) { analysis_step(run, ctl); };
    c.analysis.start = [&run](Controller &ctl, int command) {
        switch (command) {
        case CMD_ANALYZE_GAME: start_analyze_game(run, ctl, false); break;
        case CMD_ANALYZE_GAME_ALLSCORES: start_analyze_game(run, ctl, true); break;
        case CMD_ANALYZE_PDN: start_analyze_chosen_pdn(run, ctl, false); break;
        case CMD_ANALYZE_PDN_ALLSCORES: start_analyze_chosen_pdn(run, ctl, true); break;
        default: break;
        }
    };
    c.analysis.clear_games = [&run] { run.games.clear(); };
}
