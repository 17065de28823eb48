/*
 * Carries out menu commands on the controller, with run_command mapping a command number to its
 * function. Commands that bring in another game, such as New Game, Paste and loading from PDN,
 * first end the running search, then change position, side and history together and redraw.
 * Recorded games reach the board through replay_onto_board, which keeps history and current
 * position in step. Many commands refuse in DXP_MODE, so that a match is not disturbed.
 */
#include "game/commands.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string_view>

#include "app/builtin_texts.h"
#include "app/languages.h"
#include "app/menu_values.h"
#include "app/settings_store.h"
#include "board/fen.h"
#include "board/movegen.h"
#include "game/evaluation_command.h"
#include "game/take_back.h"
#include "game/text_format.h"
#include "pdn/board_game.h"
#include "pdn/pdn_error.h"
#include "pdn/pdn_reader.h"
#include "pdn/pdn_replay.h"

namespace {

// Pasted text is cut to this many characters before it is parsed.
constexpr std::size_t MAX_PASTE = 19999;
// In bytes; load_pdn_game refuses a larger file.
constexpr std::uintmax_t MAX_PDN_FILE = 25000000;

struct BookCommand {
    int command, mode;
};
// Used both ways: from a command to the stored mode and from the stored mode to the item to check.
constexpr BookCommand BOOK_COMMANDS[] = {{CMD_BOOK_BEST, 3}, {CMD_BOOK_GOOD, 2}, {CMD_BOOK_ALL, 1}, {CMD_BOOK_OFF, 0}};

bool in_dxp(const Controller &c) { return c.gui_mode == DXP_MODE; }




void stop_and_wait(Controller &c) {
    c.search.stop();
    // Callers change the mode next, so they wait until the search has ended.
    wait_for_search(c);
}

void reset_clock(Controller &c) {
    clock_reset(c.clock);
    refresh_clock_menu(c);
}

// Null for a command outside TIME_COMMANDS, by which run_command tells time commands from the
// others.
const TimeCommand *find_time_command(int command) {
    for (const TimeCommand &t : TIME_COMMANDS)
        if (t.command == command) return &t;
    return nullptr;
}

void check_time_items(Controller &c) {
    // Every item is set on each call, so the former choice loses its check mark as the new one
    // gets it.
    for (const TimeCommand &t : TIME_COMMANDS) c.view->check_menu_item(t.command, t.command == app_settings().time_command);
    c.view->check_menu_item(CMD_GAME_CLOCK, app_settings().time_command == CMD_GAME_CLOCK);
}

void check_book_items(Controller &c) {
    for (const BookCommand &b : BOOK_COMMANDS) c.view->check_menu_item(b.command, app_settings().book_mode == b.mode);
}

// The flag setting of a toggle command.
template <typename T>
void toggle(Controller &c, int command, T &flag) {
    // Any nonzero value counts as on and becomes 0.
    flag = flag ? 0 : 1;
    c.view->check_menu_item(command, flag != 0);
}

// Replays a game record onto the board: its start with a new history, then
// each move or set-up. Throws PdnError when an element cannot be replayed;
// what was replayed until then stays.
void replay_onto_board(Controller &c, PdnGame &game) {
    std::size_t cursor = 0;
    PdnReplayState state = game_start(game, cursor);
    c.current_position = state.position;
    set_side_to_move(c, state.side_to_move);
    reset_history(c, state.position, state.side_to_move);
    try {
        while (replay_next(game, cursor, state)) {
            addto_game_history(c, state.position, state.side_to_move, state.setup);
            c.current_position = state.position;
            set_side_to_move(c, state.side_to_move);
        }
    } catch (const PdnError &) {
        // The throw skips the refresh below, so the part that was replayed is shown here.
        refresh_game_window(c);
        redraw_board(c);
        throw;
    }
    refresh_game_window(c);
    redraw_board(c);
}

bool same_name(const std::string &a, const char *b) {
    const std::string_view v(b);
    // The sizes must agree first, because std::equal reads as many characters of b as a has. The
    // casts are needed since std::tolower is undefined for negative char values.
    return a.size() == v.size() && std::equal(a.begin(), a.end(), v.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// White's points stand first, so "0-2" is a win for Black. Other text, such as "*", gives
// RESULT_UNKNOWN.
int result_code(const std::string &text) {
    if (text == "2-0" || text == "1-0") return RESULT_WHITE_WIN;
    if (text == "0-2" || text == "0-1") return RESULT_BLACK_WIN;
    if (text == "1-1" || text == "1/2-1/2") return RESULT_DRAW;
    return RESULT_UNKNOWN;
}

void fill_game_info(GameInfo &info, const PdnGame &game) {
    // Cleared first, so that a tag this game lacks does not keep the previous game's value. If a
    // tag is repeated, the last one counts.
    clear_game_info(info);
    for (const PdnElement &e : game.elements) {
        if (e.kind != PDN_TAG) continue;
        if (same_name(e.name, "Event")) info.event = game_info_text(e.text);
        else if (same_name(e.name, "Black")) info.black_name = game_info_text(e.text);
        else if (same_name(e.name, "White")) info.white_name = game_info_text(e.text);
        else if (same_name(e.name, "Date")) info.date = game_info_text(e.text);
        else if (same_name(e.name, "Result")) info.result = result_code(e.text);
    }
}

void call(const std::function<void()> &hook) {
    // Calling an empty std::function throws, so a hook that is not installed is skipped.
    if (hook) hook();
}

}  // namespace

void command_new_game(Controller &c) {
    if (in_dxp(c)) return;
    forget_ponder_result(c);
    stop_search_and_wait(c, true);
    reset_clock(c);
    new_game(c);
    c.view->status_bar(language_text(221));
    clear_clicks(c.clicks);
    redraw_board(c);
}

void set_time_command(Controller &c, int command) {
    Settings &s = app_settings();
    // A command without a table row leaves seconds_per_move unchanged. The clock mode is on for
    // CMD_GAME_CLOCK alone, so choosing a fixed time also switches it off.
    if (const TimeCommand *t = find_time_command(command)) s.seconds_per_move = t->seconds;
    s.time_command = command;
    s.game_clock_mode = command == CMD_GAME_CLOCK ? 1 : 0;
    check_time_items(c);
}

// While the engine thinks, this only stops it. Otherwise normal mode first ends any search that
// engine_thinking does not count, then starts a new one; the two analysis modes start directly,
// and other modes start nothing.
void command_start_stop_search(Controller &c) {
    if (engine_thinking(c)) {
        c.search.stop();
    } else if (c.gui_mode == NORMAL_MODE) {
        c.search.stop();
        wait_for_search(c);
        start_search(c);
    } else if (c.gui_mode == ANALYSIS_MODE || c.gui_mode == ANALYSIS_ALLSCORES_MODE) {
        start_search(c);
    }
    clear_clicks(c.clicks);
}

namespace {

// The step commands: `back` tells the game clock which way the game went.
void go_to_entry(Controller &c, int target, bool back) {
    // A range test, so it depends on the order of the mode constants between these two.
    if (c.gui_mode < NORMAL_MODE || c.gui_mode > ANALYSIS_ALLSCORES_MODE) return;
    stop_search_and_wait(c, true);
    clear_clicks(c.clicks);
    if (move_in_game_history(c, target) == 0 && c.clock.running.load()) {
        // Keeps the move counter in line with the engine's moves. Stepping back over an engine
        // move leaves the engine to move and takes one off, not below 0; stepping forward over one
        // leaves the opponent to move and adds one.
        const int moves = c.clock.moves.load();
        const bool engine_to_move = c.side_to_move == c.clock.engine_colour.load();
        if (back && engine_to_move) c.clock.moves.store(std::max(0, moves - 1));
        if (!back && !engine_to_move) c.clock.moves.store(moves + 1);
    }
    refresh_game_window(c);
    forget_ponder_result(c);
    // Analysis goes on from the entry now on display.
    if (c.gui_mode == ANALYSIS_MODE || c.gui_mode == ANALYSIS_ALLSCORES_MODE) start_search(c);
}

}  // namespace

void command_navigate(Controller &c, int command) {
    const GameHistory &h = c.history;
    // Forward to the end is the default. Positions count from 1, so the start is 1; a step past
    // either end, such as 0, is handed on unchecked to move_in_game_history.
    int target = h.history_end;
    if (command == CMD_BACK_TO_START) target = 1;
    else if (command == CMD_BACK_ONE) target = h.history_pos - 1;
    else if (command == CMD_FORWARD_ONE) target = h.history_pos + 1;
    go_to_entry(c, target, command == CMD_BACK_TO_START || command == CMD_BACK_ONE);
}

void command_go_to_entry(Controller &c, int n) {
    // Choosing the entry already on display does nothing, so a running search is not interrupted.
    if (n != c.history.history_pos) go_to_entry(c, n, n < c.history.history_pos);
}

void command_change_side(Controller &c) {
    // A thinking engine is left alone and the command refused, unlike the commands that stop the
    // search first.
    if (in_dxp(c) || engine_thinking(c)) return;
    set_side_to_move(c, c.side_to_move ^ 1);
    // The history starts over from this position with the new side to move, so the earlier moves
    // are dropped.
    reset_history(c, c.current_position, c.side_to_move);
    forget_ponder_result(c);
    refresh_game_window(c);
}

// Works as a toggle. Entering leaves the history alone; leaving makes the position as set up the
// first entry of a new history.
void command_setup_mode(Controller &c) {
    if (c.gui_mode == SETUP_MODE) {
        set_gui_mode(c, NORMAL_MODE);
        reset_history(c, c.current_position, c.side_to_move);
        clear_clicks(c.clicks);
        refresh_game_window(c);
        return;
    }
    if (in_dxp(c)) return;
    stop_and_wait(c);
    set_gui_mode(c, SETUP_MODE);
    clear_clicks(c.clicks);
}

void command_clear_board(Controller &c) {
    if (in_dxp(c)) return;
    forget_ponder_result(c);
    stop_search_and_wait(c, true);
    // The empty board is only the start of a set-up: the history is replaced when
    // command_setup_mode leaves this mode.
    set_gui_mode(c, SETUP_MODE);
    c.current_position = Position{};
    clear_clicks(c.clicks);
    redraw_board(c);
}

// Tries the text as a FEN position first, then as PDN, from which only the first game is used.
// Text that is neither leaves position and history as they were.
void paste_text(Controller &c, const std::string &full_text) {
    const std::string text = full_text.substr(0, MAX_PASTE);
    Position p;
    int side = WHITE;
    // 0 means that a position was read.
    if (fen_to_position(text, p, side) == 0) {
        c.current_position = p;
        set_side_to_move(c, side);
        reset_history(c, p, side);
    } else {
        PdnGames games;
        try {
            parse_pdn_text(text, games);
        } catch (const PdnError &) {
            // An error drops the games parsed before it as well, so the paste then ends without a
            // change.
            games.clear();
        }
        if (games.empty()) return;
        try {
            replay_onto_board(c, games.front());
        } catch (const PdnError &e) {
            // The moves replayed before the error stay on the board and in the history.
            c.view->message_box(e.what(), "Error", MessageKind::ERROR);
        }
    }
    refresh_game_window(c);
    redraw_board(c);
}

void command_paste(Controller &c) {
    if (in_dxp(c)) return;
    forget_ponder_result(c);
    stop_search_and_wait(c, true);
    clear_clicks(c.clicks);  // before the board is drawn with the pasted position
    paste_text(c, c.view->clipboard_text());
    reset_clock(c);
}

std::string copy_game_text(const Controller &c) {
    const GameInfo &i = c.info;
    return board_game_text(i.event, i.date, i.white_name, i.black_name, result_text(i.result), "\r\n",
                           history_entries(c.history));
}

std::string copy_position_text(const Controller &c) {
    char tag[300];
    fen_tag(c.current_position, c.side_to_move, "\r\n", tag);
    // In PDN the "*" ends a game with an open result, so the tag and the marker together form a
    // complete game record.
    return std::string(tag) + "*\r\n";
}

void command_copy_game(Controller &c) {
    const std::string text = copy_game_text(c);
    c.view->set_clipboard_text(text);
    c.view->message_box(text, language_text(220), MessageKind::INFO);
}

void command_copy_position(Controller &c) {
    const std::string text = copy_position_text(c);
    c.view->set_clipboard_text(text);
    c.view->message_box(text, language_text(219), MessageKind::INFO);
}

void command_mode(Controller &c, int command) {
    if (in_dxp(c)) return;
    // Every mode change here waits for the search to end. Autoplay and both analysis modes then
    // begin a new search at once, while normal and two-player mode stay idle.
    stop_and_wait(c);
    switch (command) {
    case CMD_NORMAL: set_gui_mode(c, NORMAL_MODE); return;
    case CMD_TWO_PLAYERS: set_gui_mode(c, TWO_PLAYERS_MODE); return;
    case CMD_AUTOPLAY:
        set_gui_mode(c, AUTOPLAY_MODE);
        start_search(c);
        return;
    case CMD_ANALYSIS:
    case CMD_ANALYSIS_ALLSCORES:
        set_gui_mode(c, command == CMD_ANALYSIS ? ANALYSIS_MODE : ANALYSIS_ALLSCORES_MODE);
        reset_clock(c);
        // Analysis does not run on the game clock. The switch to infinite time comes before
        // start_search and changes the stored setting, so it remains in force after the analysis.
        if (app_settings().game_clock_mode) {
            c.view->message_box(language_text(229), language_text(223), MessageKind::INFO);
            set_time_command(c, CMD_TIME_INFINITE);
        }
        start_search(c);
        return;
    default: return;
    }
}

void command_cancel_analyze(Controller &c) {
    stop_and_wait(c);
    set_gui_mode(c, NORMAL_MODE);
}

void command_book_mode(Controller &c, int command) {
    for (const BookCommand &b : BOOK_COMMANDS) {
        if (b.command != command) continue;
        app_settings().book_mode = b.mode;
        // Without an engine only the setting changes.
        if (c.engine) c.engine->set_book_mode(b.mode);
    }
    check_book_items(c);
}

void command_clock(Controller &c, int command) {
    // Taken before the branches, so starting and stopping both use the moment of the command.
    const std::int64_t now = controller_now();
    if (command == CMD_CLOCK_START) clock_start(c.clock, c.gui_mode, engine_thinking(c), now);
    else if (command == CMD_CLOCK_STOP) clock_stop(c.clock, engine_thinking(c), now);
    else if (command == CMD_CLOCK_RESET) clock_reset(c.clock);
    refresh_clock_menu(c);
}

void command_reset_settings(Controller &c) {
    forget_ponder_result(c);
    // The search must be over before the settings change and go to the engine.
    stop_search_and_wait(c, true);
    default_settings();
    hand_settings_to_engine(c);
    check_book_items(c);
    // Run with the command just restored, so that seconds_per_move, game_clock_mode and the check
    // marks agree with it.
    set_time_command(c, app_settings().time_command);
    refresh_menu_states(c);
    redraw_board(c);
}

void command_toggle(Controller &c, int command) {
    Settings &s = app_settings();
    switch (command) {
    case CMD_SOUND: toggle(c, command, s.sound); break;
    case CMD_PONDERING: toggle(c, command, s.pondering); break;
    case CMD_INVERT_BOARD: toggle(c, command, s.invert_board); break;
    case CMD_SQUARE_NUMBERS: toggle(c, command, s.square_numbers); break;
    case CMD_SAVE_SETTINGS_ON_EXIT: toggle(c, command, s.save_on_exit); break;
    case CMD_ANIMATE_MOVES: toggle(c, command, app_settings3().animate_moves); break;
    default: return;
    }
    // Both change how the board is drawn, so the new state shows at once.
    if (command == CMD_INVERT_BOARD || command == CMD_SQUARE_NUMBERS) redraw_board(c);
}

bool load_pdn_game(Controller &c, const std::string &file_name, int game_index) {
    if (in_dxp(c)) return false;
    // The games of an analysis run are released first. This and the stopping of the search happen
    // before the file is looked at, so they take effect even when loading fails.
    call(c.analysis.clear_games);
    forget_ponder_result(c);
    stop_search_and_wait(c, true);
    c.search.clear_finished();
    reset_clock(c);
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(file_name, ec);
    if (ec) {
        c.view->message_box("Cannot open file for reading", "", MessageKind::WARNING);
        return false;
    }
    // Tested before reading, so that an oversized file is never taken into memory; exactly
    // 25000000 bytes still pass.
    if (size > MAX_PDN_FILE) {
        c.view->message_box(language_text(182), "", MessageKind::WARNING);
        return false;
    }
    try {
        const std::string text = read_pdn_text_file(file_name);
        const std::vector<std::size_t> starts = index_pdn_games(text);
        // Games count from 0, and an index outside the file returns false without a message.
        if (game_index < 0 || game_index >= static_cast<int>(starts.size())) return false;
        // A view into `text`, which must therefore stay alive while the game is parsed. Only the
        // chosen game goes through parse_one_game, starting at its indexed offset.
        std::string_view rest(text);
        rest.remove_prefix(starts[static_cast<std::size_t>(game_index)]);
        PdnGame game;
        parse_one_game(rest, game);
        // Filled before the replay, so a game that fails midway shows its own names beside the
        // moves that were replayed.
        fill_game_info(c.info, game);
        replay_onto_board(c, game);
    } catch (const PdnError &e) {
        c.view->message_box(e.what(), "", MessageKind::WARNING);
        return false;
    }
    clear_clicks(c.clicks);
    redraw_board(c);
    return true;
}

bool save_pdn_game(Controller &c, const std::string &file_name) {
    BoardGameTags tags{c.info.event, c.info.date, c.info.white_name, c.info.black_name, c.info.result};
    // The result is the error message, empty on success.
    const std::string error = append_board_game(file_name, tags, history_entries(c.history));
    if (error.empty()) return true;
    c.view->message_box(error, "Error", MessageKind::ERROR);
    return false;
}

bool play_user_move(Controller &c, const Move &move) {
    if (c.gui_mode == SETUP_MODE || is_analysis_run_mode(c.gui_mode) || engine_thinking(c)) return false;
    if (c.gui_mode == DXP_MODE || c.gui_mode == AUTOPLAY_MODE) return false;
    // Must come before the side is switched, or the move would be tested against the opponent's
    // moves.
    if (!is_legal_move(c.current_position, c.side_to_move, move)) return false;
    set_side_to_move(c, c.side_to_move ^ 1);
    commit_user_move(c, move);
    return true;
}

// Common start of the analysis runs. It refuses only during a match; otherwise the search, the
// ponder result, the clock and the clicks of earlier play are cleared away before the run sets its
// own mode.
bool prepare_for_run(Controller &c) {
    if (in_dxp(c)) return false;
    stop_search_and_wait(c, true);
    forget_ponder_result(c);
    c.search.clear_finished();
    reset_clock(c);
    clear_clicks(c.clicks);
    return true;
}

// Brings the check marks in line with the settings as a whole, as needed after
// command_reset_settings has replaced them all.
void refresh_menu_states(Controller &c) {
    const Settings &s = app_settings();
    c.view->check_menu_item(CMD_PONDERING, s.pondering != 0);
    c.view->check_menu_item(CMD_INVERT_BOARD, s.invert_board == 1);
    c.view->check_menu_item(CMD_SQUARE_NUMBERS, s.square_numbers != 0);
    c.view->check_menu_item(CMD_SAVE_SETTINGS_ON_EXIT, s.save_on_exit != 0);
    c.view->check_menu_item(CMD_SOUND, s.sound != 0);
    c.view->check_menu_item(CMD_ANIMATE_MOVES, app_settings3().animate_moves != 0);
    c.view->check_menu_item(CMD_NETWORK_EVALUATION, app_settings4().evaluation == EvaluationKind::network);
    check_time_items(c);
    check_book_items(c);
    refresh_mode_menu(c);
    refresh_clock_menu(c);
    refresh_analysis_items(c);
    call(c.match.commands.update_menu_items);
}

// True means that the command is known here, even if the present mode refused it; false tells the
// caller that it was not handled.
bool run_command(Controller &c, int command) {
    if (find_time_command(command)) {
        // During a match the time command is accepted but has no effect.
        if (!in_dxp(c)) set_time_command(c, command);
        return true;
    }
    switch (command) {
    case CMD_NEW_GAME: command_new_game(c); return true;
    case CMD_START_STOP_SEARCH: command_start_stop_search(c); return true;
    case CMD_BACK_TO_START:
    case CMD_BACK_ONE:
    case CMD_FORWARD_ONE:
    case CMD_FORWARD_TO_END: command_navigate(c, command); return true;
    case CMD_CHANGE_SIDE: command_change_side(c); return true;
    case CMD_SETUP_MODE: command_setup_mode(c); return true;
    case CMD_CLEAR_BOARD: command_clear_board(c); return true;
    case CMD_TAKE_BACK: command_take_back(c); return true;
    case CMD_PASTE: command_paste(c); return true;
    case CMD_COPY_GAME: command_copy_game(c); return true;
    case CMD_COPY_POSITION: command_copy_position(c); return true;
    case CMD_WAIT_FOR_DXP: call(c.match.commands.wait_for_connection); call(c.match.commands.update_menu_items); return true;
    case CMD_MAKE_DXP_CONNECTION: call(c.match.commands.make_connection); return true;
    case CMD_TERMINATE_CONNECTION:
        call(c.match.commands.terminate_connection);
        // Set between the two hooks, so that the menu update already finds normal mode.
        set_gui_mode(c, NORMAL_MODE);
        call(c.match.commands.update_menu_items);
        return true;
    case CMD_START_MATCH: call(c.match.commands.start_match); return true;
    case CMD_START_MATCH_AUTOCONNECT: call(c.match.commands.start_match_autoconnect); return true;
    case CMD_NORMAL:
    case CMD_TWO_PLAYERS:
    case CMD_ANALYSIS:
    case CMD_ANALYSIS_ALLSCORES:
    case CMD_AUTOPLAY:
        // Asked before command_mode, so a refused command leaves the current mode and search
        // untouched.
        if (!refuse_allscores(c, command)) command_mode(c, command);
        return true;
    case CMD_CANCEL_ANALYZE: command_cancel_analyze(c); return true;
    case CMD_ANALYZE_GAME:
    case CMD_ANALYZE_GAME_ALLSCORES:
    case CMD_ANALYZE_PDN:
    case CMD_ANALYZE_PDN_ALLSCORES:
        // Does nothing until attach_analysis_run has installed the start hook.
        if (!refuse_allscores(c, command) && c.analysis.start) c.analysis.start(c, command);
        return true;
    case CMD_RESET_SETTINGS: command_reset_settings(c); return true;
    case CMD_NETWORK_EVALUATION: command_network_evaluation(c); return true;
    case CMD_SOUND:
    case CMD_ANIMATE_MOVES:
    case CMD_PONDERING:
    case CMD_INVERT_BOARD:
    case CMD_SQUARE_NUMBERS:
    case CMD_SAVE_SETTINGS_ON_EXIT: command_toggle(c, command); return true;
    case CMD_BOOK_BEST:
    case CMD_BOOK_GOOD:
    case CMD_BOOK_ALL:
    case CMD_BOOK_OFF: command_book_mode(c, command); return true;
    case CMD_CLOCK_START:
    case CMD_CLOCK_STOP:
    case CMD_CLOCK_RESET: command_clock(c, command); return true;
    case CMD_SAVE_SETTINGS_NOW: save_settings(); return true;
    default: return false;
    }
}

// The allscores searches are the built-in engine's own.
bool refuse_allscores(Controller &c, int command) {
    const bool allscores = command == CMD_ANALYSIS_ALLSCORES || command == CMD_ANALYZE_GAME_ALLSCORES ||
                           command == CMD_ANALYZE_PDN_ALLSCORES;
    // Refuses only when c.analyser is set; without one, and for all other commands, the caller may
    // go on.
    if (!allscores || !c.analyser) return false;
    c.view->message_box(language_text(TEXT_ALLSCORES_NEEDS_BUILTIN), "", MessageKind::WARNING);
    return true;
}
