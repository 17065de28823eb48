/*
 * Builds two settings records with fixed values and returns them by value, so a caller gets a copy
 * of its own to alter. Each starts from a default-constructed record and then overwrites the
 * fields one at a time.
 */
#pragma once
// A settings pair whose every field differs from the defaults.

#include "app/settings.h"

inline Settings changed_settings() {
    Settings s;
    s.game_clock_mode = 1;
    s.time_command = 40080;
    // 12.5, like 75.25 and 10.5f below, has an exact binary form, so it compares equal after a
    // trip through float or double.
    s.seconds_per_move = 12.5;
    s.clock_minutes = 75.25;
    s.clock_moves = 40;
    s.operator_seconds = 2;
    s.invert_board = 1;
    s.save_on_exit = 0;
    s.square_numbers = 0;
    s.match_start_positions = 2;
    s.square_size = 60;
    s.book_mode = 1;
    s.search_threads = 8;
    s.pondering = 1;
    s.sound = 1;
    set_text_field(s.dxp_host, "engine.example.org");
    s.hash_mb = 512;
    s.wld_enable = 0;
    s.wld_parallel_init = 0;
    s.wld_max_pieces = 7;
    s.wld_reserved = 5;
    s.wld_cache_mb = 1234;
    set_text_field(s.wld_directory, "/srv/db/wld");
    s.aux_enable = 1;
    set_text_field(s.aux_directory, "/srv/db/mtc");
    s.frame_window = {1, 10, 20, 800, 700};
    s.clock_window = {1, 2, 3, 151, 71};
    s.game_window = {0, 4, 5, 152, 369};
    s.status_window = {0, 6, 7, 153, 74};
    s.ponder_window = {1, 8, 9, 447, 96};
    // These are the only negative numbers in the record, so code that loses the sign of a window
    // coordinate shows up here.
    s.dxp_window = {1, -10, -11, 448, 129};
    set_text_field(s.font_face, "DejaVu Sans");
    s.font_points = 10.5f;
    s.font_bold = 1;
    s.font_italic = 1;
    s.background = 0;
    return s;
}

inline Settings2 changed_settings2() {
    Settings2 s;
    s.language = 40127;
    s.match_repeat_count = 3;
    set_text_field(s.start_positions_file, "/home/u/openings.pdn");
    s.increment_mode = 1;
    s.match_incremental_time = 1;
    s.initial_seconds = 90.0;
    s.increment_seconds = 0.5;
    return s;
}
