/*
 * Random games are turned into PDN text, read back and replayed, and the replay must pass through
 * the same positions with the same side to move. Each history goes out two ways: straight to text
 * with board_game_text, and through a PdnGame built by record_of and written by game_record_text.
 * Coverage totals gathered over the seeds keep the first test from passing on games too plain to
 * prove much.
 */
#include "board/movegen.h"
#include "pdn/board_game.h"
#include "pdn/pdn_build.h"
#include "pdn/pdn_writer.h"
#include "pdn_test_util.h"
#include "random_games.h"

namespace {

// Replays the text's only game and checks that it passes through every
// position of the history.
void expect_replays_to(const std::string &text, const std::vector<HistoryEntry> &h) {
    const Replayed r = replay_all(only_game(text));
    ASSERT_EQ(r.error, "") << text;
    // Equal sizes are asserted first because the loop indexes r.states by the positions of h.
    ASSERT_EQ(r.states.size(), h.size()) << text;
    for (std::size_t i = 0; i < h.size(); ++i) {
        ASSERT_EQ(r.states[i].position, h[i].position) << "entry " << i << "\n" << text;
        ASSERT_EQ(r.states[i].side_to_move, h[i].side_to_move) << "entry " << i;
    }
}

// The same game as a record built move by move.
PdnGame record_of(const std::vector<HistoryEntry> &h) {
    PdnGame g;
    add_tag_element(g, "Event", "random");
    // A replay without a FEN tag begins at the start position with White to move, so any other
    // beginning has to be written out. Entry 0 is read here, so h must not be empty.
    if (!(h[0].position == start_position() && h[0].side_to_move == WHITE))
        add_tag_element(g, "FEN", position_to_fen(h[0].position, h[0].side_to_move));
    for (std::size_t i = 0; i + 1 < h.size(); ++i) add_move_element(g, h[i].position, h[i].side_to_move, h[i + 1].position);
    return g;
}

struct Coverage {
    int captures = 0, multi_captures = 0, king_moves = 0, ambiguous = 0;
};

void count_coverage(const std::vector<HistoryEntry> &h, const PdnGame &record, Coverage &c) {
    for (std::size_t i = 0; i + 1 < h.size(); ++i) {
        // Pieces of both colours before the move minus those after it: 20 against 18 gives 2,
        // which counts as a capture and as a multiple capture.
        const int taken = bit_count(h[i].position.black | h[i].position.white) -
                          bit_count(h[i + 1].position.black | h[i + 1].position.white);
        c.captures += taken > 0;
        c.multi_captures += taken > 1;
        // Keeps the mover's kings whose square no longer holds a piece of the mover afterwards, so
        // a king that ends on its own origin is not counted.
        c.king_moves += (h[i].position.kings & colour_set(h[i].position, h[i].side_to_move) &
                         ~colour_set(h[i + 1].position, h[i].side_to_move)) != 0;
    }
    for (const PdnElement &e : record.elements) c.ambiguous += e.kind == PDN_MOVE && e.move.has_path();
}

TEST(PdnRoundTrip, RandomGamesInBothForms) {
    Coverage seen;
    for (unsigned seed = 1; seed <= 120; ++seed) {
        const std::vector<HistoryEntry> h = random_history(seed, 400);
        const PdnGame record = record_of(h);
        count_coverage(h, record, seen);
        expect_replays_to(board_game_text("random", "", "", "", "*", "\n", h), h);
        expect_replays_to(board_game_text("random", "", "", "", "*", "\r\n", h), h);
        expect_replays_to(game_record_text(record, 0), h);
        // An ASSERT inside expect_replays_to only leaves that helper, so the loop has to look for
        // the failure itself and name the seed.
        if (::testing::Test::HasFatalFailure()) FAIL() << "seed " << seed;
    }
    // The games must have exercised what the texts have to carry.
    EXPECT_GT(seen.multi_captures, 50);
    EXPECT_GT(seen.king_moves, 50);
    EXPECT_GT(seen.ambiguous, 0);
}

TEST(PdnRoundTrip, GamesFromABlackToMoveSetUp) {
    for (unsigned seed = 1; seed <= 20; ++seed) {
        const std::vector<HistoryEntry> opening = random_history(seed, 11);
        // The last entry of a short game becomes entry 0 of a second one, whose seed lies outside
        // the range used for the openings.
        HistoryEntry first = opening.back();
        first.starts_from_setup = 1;
        ASSERT_EQ(first.side_to_move, BLACK);
        const std::vector<HistoryEntry> h = random_history(seed + 1000, 60, first);
        expect_replays_to(board_game_text("", "", "", "", "*", "\n", h), h);
        expect_replays_to(game_record_text(record_of(h), PDN_LINE_AFTER_COMMENT), h);
        if (::testing::Test::HasFatalFailure()) FAIL() << "seed " << seed;
    }
}

}  // namespace
