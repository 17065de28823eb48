// Combinations the engine must find at a modest depth: shots that give a man
// and take several, breakthroughs to king, and coups that give pieces first.
// A fixed depth makes the search the same on any machine and at any load.

#include <gtest/gtest.h>

#include <string>

#include "board/fen.h"
#include "board/move_text.h"
#include "search/engine.h"
#include "search/search_state.h"
#include "engine_fixture.h"

namespace {

struct Choice {
    std::string move;  // short text, "27-22"
    int score;         // for the side to move
};

// The one place that calls the engine: a search of `fen` to `depth` with
// one thread from an empty table.
Choice engine_choice(const std::string &fen, int depth) {
    Engine &engine = test_engine();
    engine.set_threads(1);
    engine.clear_table();
    const SearchRun run = run_search(engine, fen, fixed_depth_limits(depth));
    char move[32];
    const Position before = [&] {
        Position p;
        int side;
        fen_to_position(fen, p, side);
        return p;
    }();
    const bool black = fen[0] == 'B';
    return {move_text(before, run.result.best, move), black ? run.result.score : -run.result.score};
}

struct Shot {
    const char *fen;
    const char *key;
};

// Every key move is a quiet move with other moves beside it. The notes give
// the combination and what deeper searches of the position say: depth 16 and
// ten seconds both choose the key move with the score shown (for the side to
// move), and the best other move at depth 14 is far behind.
const Shot SHOTS[] = {
    // A man given, several taken.
    // 27-22 18x27 32x3: one man for three and a king; black's forced 23x32
    // is answered by 37x28. Depth 16: +342, 10 s: +400; next best 40-35 -80.
    {"W:W27,28,32,33,34,37,38,39,40,41,42,43:B2,4,8,9,10,13,14,17,18,19,20,23,24", "27-22"},
    // 22-28 32x23 18x49: one man for three, the last capture ends on the king
    // row. Depth 16: +358, 10 s: +428; next best 14-20 +24.
    {"B:W27,31,32,34,36,37,38,39,43,44,45,47:B6,7,9,11,12,13,14,16,17,18,21,22", "22-28"},
    // 33-38 43x32 46x48: the white man lands in the king's diagonal and the
    // king takes three, 32 first and 39 last. Depth 16: +474, 10 s: +496; next best 17-22 +54.
    {"B:W24,29,35,39,43,44,45,47,49,50:BK46,6,7,8,11,12,13,16,17,33", "33-38"},
    // 33-28 23x32 46x20: the black man lands in the king's diagonal and the
    // king takes four (32, 18, 8, 14). Depth 16: +350, 10 s: +382; next best 34-30 +108.
    {"W:WK46,33,34,39,40,43,44,45,49:B2,6,8,11,13,14,16,17,18,19,23", "33-28"},

    // Breakthroughs to king.
    // 33-39 44x33 28x48: 34 stops 43x34, so 44 must take and the man runs
    // through 39 to the king row. Depth 16: +470, 10 s: +744; next best 17-21 +32.
    {"B:W31,34,35,36,37,40,43,44,45:B8,12,13,17,18,19,22,28,33", "33-39"},
    // 18-12 7x18 23x3: one man for two and a king on 3. Depth 16: +382,
    // 10 s: +481; next best 34-30 +68.
    {"W:W18,23,29,32,33,34,38,39,43,44:B2,4,6,7,8,11,15,16,17,25", "18-12"},

    // Coups that give two men first.
    // 21-17 11x22, then 32-28 23x32 38x9: two men given one at a time, three
    // taken. Depth 16: +342, 10 s: +502; next best 21-16 +52.
    {"W:W21,32,33,34,37,38,39,41,43,44:B3,6,8,11,13,14,19,20,23,24", "21-17"},
    // 13-18 23x21 16x49: white must take two and lands on 21, from where
    // black takes three to the king row. Depth 16: +366, 10 s: +484; next
    // best 16-21 -6.
    {"B:W23,28,29,32,33,34,37,39,40,43,48:B1,3,6,9,11,13,14,16,17,19,20", "13-18"},
};

TEST(KnownShots, DepthTenFindsTheKeyMove) {
    for (const Shot &shot : SHOTS) {
        const Choice c = engine_choice(shot.fen, 10);
        EXPECT_EQ(c.move, shot.key) << shot.fen;
        // Each combination wins at least two men; a search that plays the key
        // move without seeing why would not score it so.
        EXPECT_GE(c.score, 200) << shot.fen;
    }
}

}  // namespace
