#pragma once
// The match dialog's fields as texts: filled from a match set-up, checked and
// read back into one before the match starts.

#include <string>

#include "game/match_manager.h"

struct MatchForm {
    int source = MATCH_SOURCE_TWO_MOVE;
    std::string start_file;
    std::string repeat;
    bool incremental = false;
    // Incremental: the initial seconds and the increment; classic: the
    // minutes and the number of moves.
    std::string first_time, second_time;
    bool resume = false;
};

MatchForm match_form(const MatchSetup &setup);
// Fills the two time fields for the incremental or the classic time control.
void show_match_times(MatchForm &form, const MatchSetup &setup, bool incremental);
// "Resume a previous match" is offered for a file of start positions, or when
// the statistics file counts some but not all of a ballot match's games.
bool resume_enabled(int source, int repeat, int games_in_stats);
// Reads the fields into `setup` and returns 0, or returns the id of the
// message to show and leaves `setup` as it was.
int read_match_form(const MatchForm &form, MatchSetup &setup);
