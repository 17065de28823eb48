/*
 * Converts between a match set-up and the texts of the match dialog. The two time fields are
 * shared by both kinds of time control, so form.incremental decides how they are written and how
 * they are read back.
 */
#include "game/match_form.h"

#include <cmath>

#include "app/builtin_texts.h"
#include "game/form_numbers.h"
#include "game/match_ballots.h"

namespace {

std::string classic_minutes_text(double minutes) {
    // A fraction under a tenth is not shown: 5.05 gives "5", while 7.5 gives "7.5".
    if (minutes - std::floor(minutes) < 0.1) return std::to_string(std::lround(minutes));
    return format_number("%.1f", minutes);
}

int ballot_count(int source) {
    return static_cast<int>(source == MATCH_SOURCE_THREE_MOVE ? three_move_ballots().size()
                                                              : two_move_ballots().size());
}

}  // namespace

MatchForm match_form(const MatchSetup &setup) {
    MatchForm f;
    f.source = setup.source;
    f.start_file = setup.start_file;
    f.repeat = std::to_string(setup.repeat);
    show_match_times(f, setup, setup.incremental);
    return f;
}

void show_match_times(MatchForm &form, const MatchSetup &setup, bool incremental) {
    form.incremental = incremental;
    if (incremental) {
        form.first_time = format_number("%.1f", setup.initial_seconds);
        form.second_time = format_number("%.3f", setup.increment_seconds);
    } else {
        form.first_time = classic_minutes_text(setup.minutes);
        form.second_time = std::to_string(setup.moves);
    }
}

bool resume_enabled(int source, int repeat, int games_in_stats) {
    if (source == MATCH_SOURCE_PDN) return true;
    // Each ballot is played twice, once with each colour. With 79 ballots and repeat 1 a match has
    // 158 games, so 1 to 157 recorded games allow a resume.
    return games_in_stats > 0 && games_in_stats < repeat * 2 * ballot_count(source);
}

int read_match_form(const MatchForm &form, MatchSetup &setup) {
    // All checks work on a copy, so an early return leaves the caller's set-up untouched.
    MatchSetup read = setup;
    const auto repeat = parse_whole_number(form.repeat);
    if (!repeat) return TEXT_NOT_A_NUMBER;
    if (form.incremental) {
        const auto initial = parse_decimal(form.first_time);
        const auto increment = parse_decimal(form.second_time);
        if (!initial || !increment) return TEXT_NOT_A_NUMBER;
        if (*initial < 0 || *increment < 0) return TEXT_NEGATIVE_TIME;
        read.initial_seconds = *initial;
        read.increment_seconds = *increment;
    } else {
        const auto minutes = parse_decimal(form.first_time);
        const auto moves = parse_whole_number(form.second_time);
        if (!minutes || !moves) return TEXT_NOT_A_NUMBER;
        if (*moves < 1) return TEXT_TOO_FEW_MOVES;
        if (*minutes < 0) return TEXT_NEGATIVE_TIME;
        // The average in seconds per move: 10 minutes for 75 moves gives 8. The division is sound
        // because moves below 1 were turned away above.
        if (*minutes * 60.0 / *moves < SHORTEST_AVERAGE) return TEXT_AVERAGE_TOO_SHORT;
        read.minutes = *minutes;
        read.moves = *moves;
    }
    read.source = form.source;
    read.start_file = form.start_file;
    read.incremental = form.incremental;
    // Zero and negative repeats become 1.
    read.repeat = *repeat < 2 ? 1 : *repeat;
    setup = read;
    return 0;
}
