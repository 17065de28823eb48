#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>

#include "board/fen.h"
#include "board/movegen.h"
#include "eval/baseline_weights.h"
#include "hub/hub_level.h"
#include "training/engine_player.h"

namespace {

struct FenPosition {
    Position position;
    int side = WHITE;
};

FenPosition from_fen(const char *fen) {
    FenPosition f;
    EXPECT_EQ(fen_to_position(fen, f.position, f.side), 0) << fen;
    return f;
}

bool is_legal_move(const GameLine &line, const Move &m) {
    return is_legal_move(line.positions.back(), line.sides.back(), m);
}

// Appends `fen`, which must be a legal quiet move from the line's end.
void play(GameLine &line, const char *fen) {
    const FenPosition next = from_fen(fen);
    ASSERT_TRUE(is_legal_move(line, next.position)) << fen;
    ASSERT_FALSE(has_capture(next.position, next.side)) << fen;
    extend_line(line, next.position, 0);
}

GameLine line_at(const char *fen) {
    const FenPosition f = from_fen(fen);
    return GameLine{{f.position}, {f.side}, {0}, {}};
}

std::shared_ptr<const EvalWeights> baseline() {
    auto w = std::make_shared<EvalWeights>();
    w->assign(baseline_weights());
    return w;
}

// Black is three men up while both kings shuffle; White's king can step back
// into the position of four plies before, which only a search that knows the
// game scores as a draw.
TEST(EnginePlayer, SearchesWithTheGameSinceTheLastIrreversibleMove) {
    const char *start = "W:WK28,46,47,48:BK12,1,2,3,4,5,6";
    GameLine line = line_at(start);
    play(line, "B:WK33,46,47,48:BK12,1,2,3,4,5,6");
    play(line, "W:WK33,46,47,48:BK7,1,2,3,4,5,6");
    play(line, "B:WK28,46,47,48:BK7,1,2,3,4,5,6");
    play(line, "W:WK28,46,47,48:BK12,1,2,3,4,5,6");
    ASSERT_EQ(line.reversible.back(), 4);
    const std::unique_ptr<Engine> engine = make_player_engine(baseline());
    const SearchBudget budget{2, 0};

    const SearchAnswer with_game = engine_answer(*engine, line, budget);
    EXPECT_EQ(with_game.move, line.positions[1]);
    EXPECT_LE(std::abs(with_game.score), 10);

    engine->clear_table();
    const SearchAnswer root_alone = engine_answer(*engine, line_at(start), budget);
    EXPECT_GT(root_alone.score, 150);
}

// A time per move ends the search by the clock, with a legal move.
TEST(EnginePlayer, TimedBudgetStopsByTheClock) {
    const std::unique_ptr<Engine> engine = make_player_engine(baseline());
    const GameLine line = line_at("W:W31-50:B1-20");
    const auto start = std::chrono::steady_clock::now();
    const SearchAnswer a = engine_answer(*engine, line, SearchBudget{0, 0.05});
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 2.0);
    EXPECT_TRUE(is_legal_move(line, a.move));
}

// A node budget stops the search soon after that many nodes, whatever the
// depth, and a Hub engine is asked for the same budget alone.
TEST(EnginePlayer, NodeBudgetStopsByTheNodeCount) {
    const std::unique_ptr<Engine> engine = make_player_engine(baseline());
    const GameLine line = line_at("W:W31-50:B1-20");
    SearchBudget budget;
    budget.nodes = 30000;
    const SearchAnswer a = engine_answer(*engine, line, budget);
    EXPECT_TRUE(is_legal_move(line, a.move));
    // The count is looked at every 2000 nodes.
    EXPECT_GE(engine->nodes(), 30000u);
    EXPECT_LT(engine->nodes(), 34000u);
    EXPECT_EQ(format_hub_line(hub_level_line(game_task(line, budget).limits, std::nullopt)), "level nodes=30000");
}

}  // namespace
