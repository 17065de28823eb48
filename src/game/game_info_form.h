#pragma once
// The game information dialog: its result list and the texts it stores.

#include "game/game_info.h"

inline constexpr int RESULT_ROWS = 4;

// The result of a row of the list: White win, Black win, Draw, Unknown.
int result_of_row(int row);
int row_of_result(int result);
// The information the dialog opens with: an empty date becomes today's.
GameInfo game_info_for_dialog(const GameInfo &info);
// Stores the dialog's texts (each cut to what a header field holds) and result.
void store_game_info(const GameInfo &entered, GameInfo &info);
