/*
 * Translates between list rows and result values through one table, and copies a game's header
 * into the dialog and back.
 */
#include "game/game_info_form.h"

namespace {

constexpr int ROW_RESULTS[RESULT_ROWS] = {RESULT_WHITE_WIN, RESULT_BLACK_WIN, RESULT_DRAW, RESULT_UNKNOWN};

}  // namespace

int result_of_row(int row) { return row >= 0 && row < RESULT_ROWS ? ROW_RESULTS[row] : RESULT_UNKNOWN; }

int row_of_result(int result) {
    for (int row = 0; row < RESULT_ROWS; ++row)
        if (ROW_RESULTS[row] == result) return row;
    // A value that is not in the table selects the last row, Unknown.
    return RESULT_ROWS - 1;
}

GameInfo game_info_for_dialog(const GameInfo &info) {
    GameInfo shown = info;
    // Only the copy gets today's date; the game's own header is not touched here.
    if (shown.date.empty()) shown.date = today_text();
    return shown;
}

void store_game_info(const GameInfo &entered, GameInfo &info) {
    info.event = game_info_text(entered.event);
    info.date = game_info_text(entered.date);
    info.white_name = game_info_text(entered.white_name);
    info.black_name = game_info_text(entered.black_name);
    info.result = entered.result;
}
