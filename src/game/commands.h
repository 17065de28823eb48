#pragma once
// The program's commands as plain functions of the controller: the menu,
// the toolbar, the command-line programs and the tests all call these.
// Dialogs stay with the windows: a command that needs a file name or a
// choice takes it as an argument.

#include <string>

#include "app/command_ids.h"
#include "game/controller.h"

// Runs a command that needs no dialog; false for a command this layer does
// not handle (dialogs, windows, fonts, languages, help, exit).
bool run_command(Controller &c, int command);

void command_new_game(Controller &c);
// A time command of the Time menu, or CMD_GAME_CLOCK.
void set_time_command(Controller &c, int command);
void command_start_stop_search(Controller &c);
// CMD_BACK_TO_START, CMD_BACK_ONE, CMD_FORWARD_ONE, CMD_FORWARD_TO_END.
void command_navigate(Controller &c, int command);
// Steps through the game to history entry n (1-based), as the four step
// commands do (the evaluation graph's clicks).
void command_go_to_entry(Controller &c, int n);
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
// CMD_NORMAL, CMD_TWO_PLAYERS, CMD_ANALYSIS, CMD_ANALYSIS_ALLSCORES,
// CMD_AUTOPLAY.
void command_mode(Controller &c, int command);
// The allscores commands with an engine of another program as the analyser:
// a message says why they are refused (true). False for other commands.
bool refuse_allscores(Controller &c, int command);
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
