// A scripted interface against our Hub engine: start, parameters, init, a
// game of thinking and pondering, analysis until stop, new-game, ping
// during a search, errors that change nothing, and quit.

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "board/movegen.h"
#include "hub/hub_position.h"
#include "hub/hub_session.h"
#include "hub_test_support.h"

namespace {

const std::string START = "Wbbbbbbbbbbbbbbbbbbbbeeeeeeeeeewwwwwwwwwwwwwwwwwwww";

class HubSessionTest : public ::testing::Test {
protected:
    HubSessionTest()
        : session_({"Tarnwick", "1", "us", "here"},
                   {HubParam{"threads", HubParamType::INT, "1", 1, 4, {}},
                    HubParam{"book", HubParamType::BOOL, "false", 0, 0, {}}},
                   [this](const std::vector<HubParam> &params, HubEngine &e, std::string &error) {
                       ++prepared_;
                       if (param_int(params, "threads") == 3) return error = "three is refused here", false;
                       engine_ = std::make_unique<Engine>(hub_test_engine_config());
                       e.engine = engine_.get();
                       return true;
                   },
                   [this](const std::string &line) { out_.add(line); }) {}

    // Sends a line and returns what the engine answered to it at once. A
    // running search's info lines may come meanwhile from its own thread:
    // they are no answer and are left out.
    std::vector<std::string> say(const std::string &line) {
        const std::size_t before = out_.size();
        EXPECT_TRUE(session_.handle(line)) << line;
        std::vector<std::string> answers = out_.since(before);
        std::erase_if(answers, [](const std::string &l) { return starts_with(l, "info "); });
        return answers;
    }
    // The done line of the running search, once it comes.
    std::string done() { return out_.wait_for("done", 60000); }

    Outbox out_;
    int prepared_ = 0;
    std::unique_ptr<Engine> engine_;
    HubSession session_;
};

Move move_of(const std::string &done_line, const Position &p, Colour side) {
    HubLine line;
    std::string error;
    EXPECT_TRUE(parse_hub_line(done_line, line, error)) << done_line;
    const HubArgument *move = find_argument(line, "move");
    Move m;
    EXPECT_TRUE(move && read_hub_move(p, side, move->value, m, error)) << done_line;
    return m;
}

TEST_F(HubSessionTest, GreetsSetsParametersAndRefusesBadOnes) {
    const std::vector<std::string> hello = say("hub");
    ASSERT_EQ(hello.size(), 4u);
    EXPECT_EQ(hello[0], "id name=Tarnwick version=1 author=us country=here");
    EXPECT_EQ(hello[1], "param name=threads value=1 type=int min=1 max=4");
    EXPECT_EQ(hello[3], "wait");
    for (const char *bad : {"set-param name=threads value=9", "set-param name=threads value=two",
                            "set-param name=colour value=red", "set-param name=threads"})
        EXPECT_TRUE(starts_with(say(bad).at(0), "error message=")) << bad;
    EXPECT_TRUE(say("set-param name=threads value=2").empty());
    EXPECT_EQ(say("init"), std::vector<std::string>{"ready"});
    EXPECT_EQ(prepared_, 1);
    EXPECT_EQ(say("init"), std::vector<std::string>{"ready"}) << "nothing changed: no new engine";
    EXPECT_EQ(prepared_, 1);
    say("set-param name=threads value=3");
    EXPECT_TRUE(starts_with(say("init").at(0), "error message=\"three is refused here\""));
    // The old engine is gone and no new one came: nothing may use it.
    EXPECT_TRUE(say("new-game").empty());
    EXPECT_EQ(say("ping"), std::vector<std::string>{"pong"});
    EXPECT_TRUE(say("unknown-command with=args").empty());
    EXPECT_TRUE(starts_with(say("pos pos=\"Wbb").at(0), "error message="));
}

TEST_F(HubSessionTest, PlaysAGameOfThinkingAndPondering) {
    say("init");
    say("new-game");
    EXPECT_TRUE(say("level depth=6").empty());
    EXPECT_TRUE(say("pos pos=" + START).empty());
    say("go think");
    const std::string first = done();
    const std::vector<std::string> lines = out_.all();
    const auto infos = std::count_if(lines.begin(), lines.end(), [](const std::string &l) { return starts_with(l, "info "); });
    EXPECT_GE(infos, 6) << "a report per iteration";
    EXPECT_NE(lines.end(), std::find_if(lines.begin(), lines.end(), [](const std::string &l) {
                  return starts_with(l, "info depth=6 ") && l.find(" score=") != std::string::npos &&
                         l.find(" pv=") != std::string::npos;
              }));
    const Move ours = move_of(first, start_position(), WHITE);
    ASSERT_TRUE(is_legal_move(start_position(), WHITE, ours));

    // The interface plays our move and its reply, then lets us ponder on
    // our predicted answer to the reply; the hit comes, the search ends.
    HubLine line;
    std::string error;
    ASSERT_TRUE(parse_hub_line(first, line, error));
    const HubArgument *ponder = find_argument(line, "ponder");
    ASSERT_NE(ponder, nullptr) << first;
    say("pos pos=" + START + " moves=\"" + find_argument(line, "move")->value + " " + ponder->value + "\"");
    const std::size_t before = out_.size();
    say("go ponder");
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const std::vector<std::string> while_pondering = out_.since(before);
    EXPECT_EQ(while_pondering.end(), std::find_if(while_pondering.begin(), while_pondering.end(),
                                                  [](const std::string &l) { return starts_with(l, "done"); }))
        << "no done before the ponder hit, even when the search has ended";
    say("ponder-hit");
    EXPECT_TRUE(starts_with(done(), "done move="));
    EXPECT_FALSE(session_.searching());
}

// White must capture: a search of it ends at once, yet the done of an
// endless search waits for stop, and that of a ponder search for its hit.
const std::string FORCED = "Weeeebeeeeeeeeeeebeeeeeeeeebeeeeweeeeeeeeeeeewweeee";

TEST_F(HubSessionTest, KeepsTheDoneOfAFinishedSearchUntilStopOrHit) {
    say("init");
    say("pos pos=" + FORCED);
    say("level infinite");
    say("go think");
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_FALSE(out_.contains("done"));
    say("stop");
    EXPECT_TRUE(starts_with(done(), "done move="));

    // A ponder search with a time level that ended before its hit starts
    // no clock: the next long search is not cut short by it.
    say("level move-time=0.2");
    say("go ponder");
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    say("ponder-hit");
    EXPECT_TRUE(starts_with(done(), "done move="));
    say("pos pos=" + START);
    say("level depth=40");
    const std::size_t before = out_.size();
    say("go think");
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    const std::vector<std::string> later = out_.since(before);
    EXPECT_EQ(later.end(), std::find_if(later.begin(), later.end(),
                                        [](const std::string &l) { return starts_with(l, "done"); }))
        << "the depth-40 search still runs";
    say("stop");
    EXPECT_TRUE(starts_with(done(), "done move="));
}

TEST_F(HubSessionTest, AnalysesUntilStopAndAnswersPingMeanwhile) {
    say("init");
    say("pos pos=" + START);
    say("level infinite");
    say("go analyze");
    EXPECT_EQ(say("ping"), std::vector<std::string>{"pong"});
    EXPECT_TRUE(starts_with(say("go think").at(0), "error message=")) << "one search at a time";
    EXPECT_TRUE(starts_with(say("pos pos=" + START).at(0), "error message="));
    const auto t0 = std::chrono::steady_clock::now();
    say("stop");
    EXPECT_TRUE(starts_with(done(), "done move="));
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(5));
    EXPECT_FALSE(session_.handle("quit"));
}

TEST_F(HubSessionTest, RefusesIllegalMovesAndImpossiblePositionsChangingNothing) {
    say("init");
    say("level depth=2");
    // After 32-28 Black is to move; an illegal second move leaves that
    // position as the one to search.
    say("pos pos=" + START + " moves=32-28");
    std::string bad_kings = START;
    bad_kings[1] = 'w';  // a white man on square 1
    const std::string bad_lines[] = {"pos pos=" + START + " moves=\"32-28 32-28\"",
                                     "pos pos=" + START + " moves=\"33-28 19x28\"",
                                     "pos pos=" + bad_kings,
                                     "pos pos=Wbbb",
                                     "pos moves=32-28",
                                     "level depth=-3"};
    for (const std::string &bad : bad_lines)
        EXPECT_TRUE(starts_with(say(bad).at(0), "error message=")) << bad;
    say("go think");
    Position after;
    Colour side;
    std::string error;
    ASSERT_TRUE(read_hub_position(START, after, side, error));
    Move m;
    ASSERT_TRUE(read_hub_move(after, WHITE, "32-28", m, error));
    const Move reply = move_of(done(), m, BLACK);
    EXPECT_TRUE(is_legal_move(m, BLACK, reply)) << "the position after 32-28 was searched, at depth 2";
}

TEST_F(HubSessionTest, AGameThatIsOverGetsAnError) {
    say("init");
    std::string empty(51, 'e');
    empty[0] = 'W';
    say("pos pos=" + empty);
    EXPECT_TRUE(starts_with(say("go think").at(0), "error message="));
    EXPECT_FALSE(session_.searching());
}

}  // namespace
