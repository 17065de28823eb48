/*
 * Carries the time settings to the dialog's text fields and back. game_time_form formats the
 * stored values; store_game_time parses every field, checks them together and writes the settings
 * last, so a refused form changes nothing.
 */
#include "game/game_time_form.h"

#include <cmath>

#include "app/builtin_texts.h"
#include "game/form_numbers.h"

std::string minutes_text(double minutes) {
    // 7.04 gives "7", but 7.96 has a fraction of 0.96 and takes the other path, giving "8.0".
    if (minutes - std::floor(minutes) < 0.05) return std::to_string(std::lround(minutes));
    return format_number("%.1f", minutes);
}

GameTimeForm game_time_form(const Settings &s, const Settings2 &s2) {
    GameTimeForm f;
    f.moves = std::to_string(s.clock_moves);
    f.minutes = minutes_text(s.clock_minutes);
    f.operator_seconds = std::to_string(s.operator_seconds);
    f.increment_mode = s2.increment_mode != 0;
    f.initial_seconds = format_number("%.1f", s2.initial_seconds);
    f.increment_seconds = format_number("%.3f", s2.increment_seconds);
    return f;
}

int store_game_time(const GameTimeForm &form, Settings &s, Settings2 &s2) {
    const auto moves = parse_whole_number(form.moves);
    const auto minutes = parse_decimal(form.minutes);
    const auto operator_seconds = parse_whole_number(form.operator_seconds);
    const auto initial = parse_decimal(form.initial_seconds);
    const auto increment = parse_decimal(form.increment_seconds);
    // Must come before the range checks, which read the parsed values.
    if (!moves || !minutes || !operator_seconds || !initial || !increment) return TEXT_NOT_A_NUMBER;
    if (*moves < 1) return TEXT_TOO_FEW_MOVES;
    if (*minutes < 0 || *operator_seconds < 0 || *initial < 0 || *increment < 0) return TEXT_NEGATIVE_TIME;
    // Moves are at least 1 here, so the division is defined. One minute for 50 moves with 1
    // operator second leaves 1.2 - 1 = 0.2 seconds.
    if (*minutes * 60.0 / *moves - *operator_seconds < SHORTEST_AVERAGE) return TEXT_AVERAGE_TOO_SHORT;
    s.operator_seconds = *operator_seconds;
    s.clock_moves = *moves;
    s.clock_minutes = *minutes;
    s2.initial_seconds = *initial;
    s2.increment_seconds = *increment;
    return 0;
}
