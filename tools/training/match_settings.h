#pragma once
// The line that names what decides the games of a match: the players (their
// weights, networks, books and databases, or Hub engines with their
// parameters), the search budget, the openings and the rules. Two matches
// with the same line play the same games (at a fixed depth or node count),
// so a match record holding it may be continued.

#include <string>

#include "training/match.h"

std::string match_settings_line(const MatchOptions &o);
