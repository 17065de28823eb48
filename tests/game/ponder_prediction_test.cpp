// The program's ponder-move prediction: answers known without a search, and
// otherwise a short search written to the main log like every other.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "app/folders.h"
#include "board/fen.h"
#include "board/movegen.h"
#include "engine_environment.h"
#include "game/getmove.h"
#include "game/search_thread.h"

namespace {

std::string main_log() {
    std::ifstream in(app_folders().main_log_path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(PonderPrediction, ShortSearchWhenNothingElseKnowsTheReply) {
    ASSERT_TRUE(wait_search_idle(10000));
    Engine &engine = *environment_engine();
    engine.clear_table();
    std::ofstream(app_folders().main_log_path, std::ios::trunc).close();
    Position p;
    int side;
    fen_to_position("B:W27,28,31,32,33,34,35,36,37,38:B12,13,14,16,17,18,19,20,23,24", p, side);
    Move predicted;
    ASSERT_EQ(ponder_move(engine, p, side, &predicted), 0);
    EXPECT_TRUE(is_legal_move(p, side, predicted));
    const std::string log = main_log();
    EXPECT_NE(log.find("best "), std::string::npos) << log;  // the search's final line
}

TEST(PonderPrediction, NoMoveNoPrediction) {
    ASSERT_TRUE(wait_search_idle(10000));
    Position p;
    int side;
    fen_to_position("W:W46:B37,41", p, side);  // White's only man is blocked
    Move predicted;
    EXPECT_EQ(ponder_move(*environment_engine(), p, side, &predicted), 1);
}

}  // namespace
