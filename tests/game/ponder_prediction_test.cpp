// A ponder search: the engine predicts the opponent's reply (known without
// a search, or by a short search) and searches the position after it; with
// no reply there is nothing to search.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "app/folders.h"
#include "board/fen.h"
#include "board/movegen.h"
#include "engine_environment.h"
#include "game/engine_answer.h"

namespace {

struct PonderRun {
    std::optional<Move> predicted;
    EngineAnswer answer;
};

std::string main_log() {
    std::ifstream in(app_folders().main_log_path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

PonderRun ponder_on(const char *fen) {
    Engine &engine = *environment_engine();
    engine.wait();
    engine.clear_table();
    std::ofstream(app_folders().main_log_path, std::ios::trunc).close();
    EngineQuestion q;
    int side;
    fen_to_position(fen, q.position, side);
    q.side = static_cast<Colour>(side);
    q.time_per_move = 0.05;
    q.ponder = true;
    q.flags = GM_FAST;  // the ponder search proper writes nothing to the main log
    PonderRun run;
    AnswerSinks sinks;
    sinks.on_predicted = [&run](const Move &reply) { run.predicted = reply; };
    sinks.on_answer = [&run](const EngineAnswer &a) { run.answer = a; };
    EXPECT_TRUE(engine.go(task_for(&engine, q), callbacks_for(&engine, q, sinks)));
    engine.wait();
    return run;
}

TEST(PonderPrediction, ShortSearchWhenNothingElseKnowsTheReply) {
    const char *fen = "B:W27,28,31,32,33,34,35,36,37,38:B12,13,14,16,17,18,19,20,23,24";
    const PonderRun run = ponder_on(fen);
    Position p;
    int side;
    fen_to_position(fen, p, side);
    ASSERT_TRUE(run.predicted.has_value());
    EXPECT_TRUE(is_legal_move(p, side, *run.predicted));
    // The search after the reply: White to move in the predicted position.
    EXPECT_TRUE(run.answer.searched);
    EXPECT_TRUE(run.answer.pondered);
    EXPECT_EQ(run.answer.root, *run.predicted);
    EXPECT_EQ(run.answer.side, WHITE);
    EXPECT_TRUE(is_legal_move(run.answer.root, WHITE, run.answer.best));
    // The short search that predicted the reply is in the main log, like every other.
    const std::string log = main_log();
    EXPECT_NE(log.find("best "), std::string::npos) << log;
}

TEST(PonderPrediction, NoMoveNoPrediction) {
    const PonderRun run = ponder_on("W:W46:B37,41");  // White's only man is blocked
    EXPECT_FALSE(run.predicted.has_value());
    EXPECT_FALSE(run.answer.searched);
}

}  // namespace
