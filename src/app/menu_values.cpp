/*
 * Looks up command numbers and hash sizes in the constant menu tables.
 */
#include "app/menu_values.h"

#include <algorithm>

bool is_time_command(int command) {
    // The game clock has no fixed seconds, so TIME_COMMANDS lacks it.
    return command == CMD_GAME_CLOCK ||
           std::any_of(TIME_COMMANDS.begin(), TIME_COMMANDS.end(),
                       [command](const TimeCommand &t) { return t.command == command; });
}

bool is_hash_size(int megabytes) {
    return std::find(HASH_SIZES_MB.begin(), HASH_SIZES_MB.end(), megabytes) != HASH_SIZES_MB.end();
}
