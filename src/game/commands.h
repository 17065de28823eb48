#pragma once
// The program's commands as plain functions of the controller: the menu,
// the toolbar, the command-line programs and the tests all call these.
// Dialogs stay with the windows: a command that needs a file name or a
// choice takes it as an argument.

#include <string>

#include "game/controller.h"

// Menu and toolbar command ids.
enum GuiCommand : int {
    CMD_NEW_GAME = 40004,
    CMD_EXIT = 40005,
    CMD_START_STOP_SEARCH = 40022,
    CMD_BACK_TO_START = 40023,
    CMD_BACK_ONE = 40024,
    CMD_FORWARD_ONE = 40025,
    CMD_FORWARD_TO_END = 40026,
    CMD_CHANGE_SIDE = 40027,
    CMD_SETUP_MODE = 40030,
    CMD_CLEAR_BOARD = 40031,
    CMD_PASTE = 40039,
    CMD_COPY_GAME = 40040,
    CMD_COPY_POSITION = 40041,
    CMD_INVERT_BOARD = 40042,
    CMD_WAIT_FOR_DXP = 40047,
    CMD_MAKE_DXP_CONNECTION = 40048,
    CMD_TERMINATE_CONNECTION = 40049,
    CMD_NORMAL = 40053,
    CMD_ANALYSIS = 40054,
    CMD_TWO_PLAYERS = 40055,
    CMD_AUTOPLAY = 40056,
    CMD_RESET_SETTINGS = 40065,
    CMD_SOUND = 40066,
    CMD_BOOK_BEST = 40068,
    CMD_BOOK_GOOD = 40069,
    CMD_BOOK_ALL = 40070,
    CMD_BOOK_OFF = 40071,
    CMD_GAME_CLOCK = 40080,
    CMD_CLOCK_START = 40081,
    CMD_CLOCK_STOP = 40082,
    CMD_CLOCK_RESET = 40083,
    CMD_PONDERING = 40084,
    CMD_START_MATCH = 40094,
    CMD_SAVE_SETTINGS_NOW = 40103,
    CMD_SAVE_SETTINGS_ON_EXIT = 40104,
    CMD_ANALYZE_GAME = 40110,
    CMD_ANALYZE_PDN = 40111,
    CMD_ANALYSIS_ALLSCORES = 40112,
    CMD_CANCEL_ANALYZE = 40113,
    CMD_ANALYZE_GAME_ALLSCORES = 40114,
    CMD_ANALYZE_PDN_ALLSCORES = 40115,
    CMD_SQUARE_NUMBERS = 40125,
    CMD_START_MATCH_AUTOCONNECT = 40133,
};

// Runs a command that needs no dialog; false for a command this layer does
// not handle (dialogs, windows, fonts, languages, help, exit).
bool run_command(Controller &c, int command);

void command_new_game(Controller &c);
// A time command of the Time menu, or 40080 for the game clock.
void set_time_command(Controller &c, int command);
void command_start_stop_search(Controller &c);
// 40023 to 40026.
void command_navigate(Controller &c, int command);
void command_change_side(Controller &c);
void command_setup_mode(Controller &c);
void command_clear_board(Controller &c);
// Paste from the view's clipboard; paste_text takes the text itself.
void command_paste(Controller &c);
void paste_text(Controller &c, const std::string &text);
// The texts Copy Game and Copy Position put on the clipboard.
std::string copy_game_text(const Controller &c);
std::string copy_position_text(const Controller &c);
void command_copy_game(Controller &c);
void command_copy_position(Controller &c);
// 40053 Normal, 40055 2 Players, 40054 Analysis, 40112 Analysis allscores,
// 40056 Autoplay.
void command_mode(Controller &c, int command);
void command_cancel_analyze(Controller &c);
void command_book_mode(Controller &c, int command);
void command_clock(Controller &c, int command);
// Defaults for the settings, handed to the engine; the windows then run
// their "Reset windows".
void command_reset_settings(Controller &c);
// Toggles a flag setting (sound, pondering, invert board, square numbers,
// save on exit) and its check mark.
void command_toggle(Controller &c, int command);

// Load...: reads game `game_index` (0-based) of a PDN file onto the board.
// Returns false when nothing was loaded (a message was shown).
bool load_pdn_game(Controller &c, const std::string &file_name, int game_index);
// Save...: appends the game on the board to a PDN file.
bool save_pdn_game(Controller &c, const std::string &file_name);

// A move entered by the user: when the board takes moves now (not while the
// engine searches for its own move, not during a run or in setup mode) and the
// move is legal, switches the side to move and commits it. False otherwise.
bool play_user_move(Controller &c, const Move &move);

// The common start of an analysis run: the running search is stopped and its
// result thrown away, no ponder result or finished search is left, the clock
// is reset and the clicks are cleared. Nothing happens in DXP_MODE (false).
bool prepare_for_run(Controller &c);

// Check marks and enabled states of the whole menu.
void refresh_menu_states(Controller &c);
