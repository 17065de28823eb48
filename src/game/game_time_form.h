#pragma once
// The game time dialog's fields as texts, filled from the settings and
// checked before anything is stored.

#include <string>

#include "app/settings.h"

struct GameTimeForm {
    std::string moves, minutes, operator_seconds;  // classic time control
    bool increment_mode = false;
    std::string initial_seconds, increment_seconds;
};

// Minutes as a whole number when the fraction is below 0.05, else with one
// decimal: 7.0 gives "7", 7.5 gives "7.5".
std::string minutes_text(double minutes);
GameTimeForm game_time_form(const Settings &s, const Settings2 &s2);

// Checks the fields; on success stores operator seconds, moves, minutes and
// the initial time and increment, and returns 0. Otherwise stores nothing and
// returns the id of the message to show: 187 when the average time per move
// would be below 0.05 seconds.
int store_game_time(const GameTimeForm &form, Settings &s, Settings2 &s2);
