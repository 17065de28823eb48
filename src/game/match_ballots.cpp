/*
 * Builds the lists of openings from which match games start. The two ballot lists come from
 * walking the move generator's tree from the initial position, two or three moves deep, and
 * dropping the excluded sequences; they are built on first request and then shared. Moves are
 * compared as pairs of squares from 1 to 50, so that generated moves and the text table meet in
 * one form. Start positions from a PDN file are found by replaying its games to the end.
 */
#include "game/match_ballots.h"

#include <array>
#include <exception>
#include <set>
#include <string_view>
#include <tuple>

#include "board/move_text.h"
#include "board/movegen.h"
#include "board/move_geometry.h"
#include "pdn/pdn_reader.h"
#include "pdn/pdn_replay.h"

namespace {

// A move by its squares (1 to 50), also for captures.
struct Step {
    int origin, destination;
    // The member-wise comparison supplies the == used in build_two_move and the ordering std::set
    // needs for a Sequence.
    auto operator<=>(const Step &) const = default;
};

Step step_of(const Position &before, int side, const Move &move) {
    // A Move also serves as the position after the move, so its squares are worked out by
    // comparing it with the position before. Located squares count from 0, hence the + 1.
    const EngineMove m = locate_engine_move(before, side, move);
    return {m.origin + 1, m.destination + 1};
}

// The three-move sequences left out of the ballots, as "w b w" origin-destination texts
// grouped by White's first move.
constexpr std::array<std::pair<std::string_view, std::string_view>, 9> SKIPPED = {{
    {"31-27", "16-21 27-16; 17-22 27-21; 18-23 27-22; 18-23 32-28; 18-23 27-21; 18-23 37-31; 19-23 27-22; "
              "19-24 27-22; 19-24 27-21; 19-24 35-30; 20-25 27-22; 20-25 27-21; 17-21 27-22; 17-21 32-28; "
              "19-23 32-28; 19-23 27-21; 20-24 27-22; 20-24 27-21; 20-24 35-30"},
    {"32-28", "16-21 28-23; 16-21 31-27; 16-21 35-30; 18-23 31-27; 18-23 37-32; 18-23 28-22; 19-24 28-23; "
              "19-24 33-29; 19-24 35-30; 20-25 28-23; 20-25 35-30; 17-21 28-23; 17-21 31-27; 17-21 35-30; "
              "18-22 28-23; 18-22 33-29; 18-22 35-30; 20-24 28-23; 20-24 33-29; 20-24 28-22; 20-24 35-30"},
    {"33-29", "16-21 29-24; 16-21 29-23; 16-21 35-30; 17-22 29-24; 17-22 32-28; 17-22 35-30; 19-24 32-28; "
              "19-24 29-23; 19-24 35-30; 20-25 34-30; 17-21 29-24; 17-21 35-30; 18-22 29-24; 18-22 32-28; "
              "18-22 29-23; 18-22 35-30; 18-22 39-33; 19-23 29-24; 19-23 34-30; 17-22 29-23"},
    {"34-30", "17-22 30-24; 18-23 33-29; 20-25 33-29; 19-23 33-29; 19-23 30-24"},
    {"31-26", "17-22 26-21; 17-22 36-31; 18-23 26-21; 19-24 26-21; 19-24 35-30; 20-25 26-21; 18-22 26-21; "
              "19-23 26-21; 20-24 26-21; 20-24 35-30"},
    {"32-27", "16-21 27-16; 17-22 27-21; 18-23 27-22; 18-23 37-32; 18-23 27-21; 18-23 33-28; 19-24 27-21; "
              "19-24 35-30; 20-25 27-21; 17-21 33-28; 19-23 27-21; 19-23 33-28; 20-24 27-22; 20-24 27-21; "
              "20-24 35-30"},
    {"33-28", "16-21 28-23; 16-21 28-22; 16-21 32-27; 16-21 35-30; 18-23 28-22; 18-23 32-27; 19-24 28-23; "
              "19-24 28-22; 19-24 34-29; 19-24 35-30; 20-25 28-22; 20-25 35-30; 17-21 32-27; 17-21 35-30; "
              "18-22 28-23; 18-22 34-29; 18-22 35-30; 18-22 39-33; 20-24 28-23; 20-24 28-22; 20-24 34-29; "
              "20-24 35-30"},
    {"34-29", "16-21 29-23; 16-21 35-30; 17-22 29-24; 17-22 29-23; 17-22 33-28; 17-22 35-30; 19-24 29-23; "
              "19-24 33-28; 19-24 35-30; 20-25 29-23; 20-25 35-30; 17-21 29-23; 17-21 35-30; 18-22 39-34; "
              "18-22 29-23; 18-22 33-28; 18-22 35-30; 19-23 29-24; 19-23 35-30"},
    {"35-30", "16-21 32-28; 16-21 33-29; 16-21 33-28; 16-21 34-29; 17-22 32-28; 17-22 33-29; 17-22 33-28; "
              "17-22 34-29; 18-23 33-29; 18-23 34-29; 20-25 32-28; 20-25 30-24; 20-25 33-28; 20-25 34-29; "
              "17-21 32-28; 17-21 33-29; 17-21 31-26; 17-21 33-28; 17-21 34-29; 18-22 32-28; 18-22 33-29; "
              "18-22 32-27; 18-22 33-28; 18-22 34-29; 19-23 30-24; 19-23 33-28; 19-23 34-29; 20-24 31-27; "
              "20-24 32-28; 20-24 33-29; 20-24 31-26; 20-24 32-27; 20-24 33-28; 20-24 34-29"},
}};

using Sequence = std::array<Step, 3>;

// Reads "a-b" texts one after another.
std::vector<Step> parse_steps(std::string_view text) {
    // A number is collected digit by digit; '-' makes it the origin, and any other character
    // closes the step. In "16-21 27-16; 17-22" the space pushes {16, 21} and the semicolon pushes
    // {27, 16}. The space after the semicolon finds number at 0 and pushes nothing, so separators
    // may follow one another.
    std::vector<Step> steps;
    int number = 0, origin = 0;
    for (const char ch : text) {
        if (ch >= '0' && ch <= '9') {
            number = number * 10 + (ch - '0');
        } else if (ch == '-') {
            origin = number;
            number = 0;
        } else if (number) {
            steps.push_back({origin, number});
            number = 0;
        }
    }
    // The last step has no separator after it and is still pending here.
    if (number) steps.push_back({origin, number});
    return steps;
}

std::set<Sequence> skipped_sequences() {
    std::set<Sequence> skipped;
    for (const auto &[first, rest] : SKIPPED) {
        const Step w = parse_steps(first).at(0);
        const std::vector<Step> steps = parse_steps(rest);
        // The steps alternate between Black's move and White's second move, so they are taken in
        // pairs. "31-27" with "16-21 27-16; 17-22 27-21" yields {31-27, 16-21, 27-16} and {31-27,
        // 17-22, 27-21}. The bound i + 1 keeps a step without a partner from being read past the
        // end.
        for (std::size_t i = 0; i + 1 < steps.size(); i += 2) skipped.insert({w, steps[i], steps[i + 1]});
    }
    return skipped;
}

std::string step_text(const Step &s) { return std::to_string(s.origin) + "-" + std::to_string(s.destination); }

std::string move_text_of(const Position &before, const Move &move) {
    char text[32];
    // The returned string owns its characters, so the local buffer may go out of scope.
    return move_text(before, move, text);
}

std::vector<MatchOpening> build_two_move() {
    std::vector<MatchOpening> ballots;
    const Position start = start_position();
    MoveList white;
    generate_moves(start, WHITE, white);
    for (int i = 0; i < white.count; ++i) {
        const Step w = step_of(start, WHITE, white.moves[i]);
        MoveList black;
        // White's move is passed on as the position in which Black replies.
        generate_moves(white.moves[i], BLACK, black);
        for (int j = 0; j < black.count; ++j) {
            const Step b = step_of(white.moves[i], BLACK, black.moves[j]);
            // After 31-27 or 32-27 the reply 16-21 forces White to capture from 27 to 16. Of the 9
            // * 9 = 81 sequences these two are dropped, which leaves 79.
            if (b == Step{16, 21} && (w == Step{31, 27} || w == Step{32, 27})) continue;
            ballots.push_back({black.moves[j], WHITE, step_text(w) + " " + step_text(b)});
        }
    }
    return ballots;
}

std::vector<MatchOpening> build_three_move() {
    const std::set<Sequence> skipped = skipped_sequences();
    std::vector<MatchOpening> ballots;
    const Position start = start_position();
    MoveList white;
    generate_moves(start, WHITE, white);
    for (int i = 0; i < white.count; ++i) {
        const Position &p1 = white.moves[i];
        MoveList black;
        generate_moves(p1, BLACK, black);
        for (int j = 0; j < black.count; ++j) {
            const Position &p2 = black.moves[j];
            MoveList third;
            generate_moves(p2, WHITE, third);
            for (int k = 0; k < third.count; ++k) {
                // Each step must be located in the position just before it, with the side that
                // made it: start, then p1, then p2. A wrong pair would give other squares, and the
                // lookup in the skipped set would miss.
                const Sequence s = {step_of(start, WHITE, p1), step_of(p1, BLACK, p2), step_of(p2, WHITE, third.moves[k])};
                if (skipped.count(s)) continue;
                ballots.push_back({third.moves[k], BLACK,
                                   move_text_of(start, p1) + " " + move_text_of(p1, p2) + " " +
                                       move_text_of(p2, third.moves[k])});
            }
        }
    }
    return ballots;
}

}  // namespace

const std::vector<MatchOpening> &two_move_ballots() {
    // A function-local static is built once, on the first call, even when threads race for it. The
    // returned reference stays valid until the program ends.
    static const std::vector<MatchOpening> ballots = build_two_move();
    return ballots;
}

const std::vector<MatchOpening> &three_move_ballots() {
    static const std::vector<MatchOpening> ballots = build_three_move();
    return ballots;
}

bool read_start_positions(const std::string &file_name, std::vector<MatchOpening> &openings, std::string &error) {
    // Cleared here and again after a replay error, so a false return comes with an empty list and
    // not with the games read before the bad one.
    openings.clear();
    PdnGames games;
    try {
        read_pdn_file(file_name, games);
    } catch (const std::exception &e) {
        error = e.what();
        return false;
    }
    for (std::size_t g = 0; g < games.size(); ++g) {
        try {
            std::size_t cursor = 0;
            PdnReplayState state = game_start(games[g], cursor);
            // The call itself advances cursor and state; when it returns false, state holds the
            // position after the game's last move.
            while (replay_next(games[g], cursor, state)) {
            }
            openings.push_back({state.position, state.side_to_move, "start position " + std::to_string(g + 1)});
        } catch (const std::exception &e) {
            error = "Error in start pos #" + std::to_string(g + 1) + "\n" + e.what();
            openings.clear();
            return false;
        }
    }
    return true;
}
