/*
 * Puts stored values outside the offered choices back to usable ones in place, so that one bad
 * number does not cost the user the rest of the record.
 */
#include "app/settings_check.h"

#include "app/languages.h"
#include "app/menu_values.h"

void check_settings(Settings &s, const Settings &defaults) {
    if (!is_time_command(s.time_command)) {
        // Mode and command belong together; replacing only the command could pair game-clock mode
        // with a fixed time.
        s.time_command = defaults.time_command;
        s.game_clock_mode = defaults.game_clock_mode;
    }
    if (s.book_mode < 0 || s.book_mode > MAX_BOOK_MODE) s.book_mode = defaults.book_mode;
    if (s.search_threads < 1 || s.search_threads > MAX_SEARCH_THREADS) s.search_threads = defaults.search_threads;
    if (!is_hash_size(s.hash_mb)) s.hash_mb = defaults.hash_mb;
    if (s.square_size < MIN_SQUARE_SIZE || s.square_size > MAX_SQUARE_SIZE) s.square_size = defaults.square_size;
}

void check_settings2(Settings2 &s) {
    if (!language_index(s.language)) s.language = CMD_LANGUAGE_ENGLISH;
}
