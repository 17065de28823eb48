// `tarnwick-cli hub` as an interface sees it: a scripted session over its
// standard input and output.

#include <gtest/gtest.h>

#include <chrono>

#include "hub/hub_line.h"
#include "hub/hub_position.h"
#include "hub_test_support.h"
#include "platform/child_process.h"
#include "platform/line_reader.h"

namespace {

// The first character is the side to move and character n after it is square n: 20 black men, ten
// empty squares and 20 white men make 51 characters.
const std::string START = "Wbbbbbbbbbbbbbbbbbbbbeeeeeeeeeewwwwwwwwwwwwwwwwwwww";

// Every test runs its own child process, so parameters, positions and searches of one test can't
// leak into the next.
class HubProgram : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        // The reader takes its descriptor from the running child, so the start has to succeed
        // first; a fatal failure here also keeps the test body from running.
        ASSERT_TRUE(child_.start({TARNWICK_CLI, "hub"}, error)) << error;
        reader_ = std::make_unique<LineReader>(child_.output_fd(), HUB_MAX_LINE);
    }
    // The assertion returns from this helper only: after a failed write the test is marked as
    // failed but its next statement still runs.
    void say(const std::string &line) { ASSERT_TRUE(child_.write_line(line)) << line; }
    // The lines up to and including the first that starts with `prefix`.
    std::vector<std::string> until(const std::string &prefix, int timeout_ms = 30000) {
        std::vector<std::string> lines;
        // The deadline is fixed once for the whole wait, so a steady flow of info lines can't push
        // it back.
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
        for (;;) {
            const int left = static_cast<int>(
                std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()).count());
            std::string line;
            if (left <= 0 || reader_->read(line, left) != LineRead::LINE) {
                ADD_FAILURE() << "no line starting with " << prefix;
                return lines;
            }
            lines.push_back(line);
            if (starts_with(line, prefix)) return lines;
        }
    }
    // Takes exactly one line, so it suits commands whose single answer comes next; with a search
    // running, info lines may come first and `until` is the one to use.
    std::string next(int timeout_ms = 30000) {
        std::string line;
        EXPECT_EQ(reader_->read(line, timeout_ms), LineRead::LINE);
        return line;
    }
    void start_session() {
        say("hub");
        const std::vector<std::string> hello = until("wait");
        ASSERT_FALSE(hello.empty());
        EXPECT_TRUE(starts_with(hello.front(), "id name=Tarnwick "));
        // The space after the name ends the match: "param name=book " doesn't accept the line of
        // book-mode, nor "egdb " that of egdb-cache.
        for (const char *name : {"threads", "hash", "book", "book-mode", "egdb", "egdb-cache", "aux"})
            EXPECT_NE(std::find_if(hello.begin(), hello.end(),
                                   [&](const std::string &l) {
                                       return starts_with(l, std::string("param name=") + name + " ");
                                   }),
                      hello.end())
                << name;
        say("set-param name=book value=false");
        say("set-param name=egdb value=\"\"");
        say("set-param name=hash value=8");
        // The macro is joined to the literal before it, so it must itself be a string literal.
        say("set-param name=weights value=" TW_SHIPPED_WEIGHTS);
        say("init");
        // An accepted set-param answers nothing. Had one of those above been refused, its error
        // line would be read here in place of "ready".
        EXPECT_EQ(next(), "ready");
    }

    ChildProcess child_;
    // Declared after the child, so it is destroyed before the process whose output it reads.
    std::unique_ptr<LineReader> reader_;
};

TEST_F(HubProgram, PlaysPondersAnalysesAndQuits) {
    start_session();
    say("new-game");
    say("pos pos=" + START);
    say("level move-time=0.2");
    say("go think");
    const std::vector<std::string> think = until("done");
    ASSERT_FALSE(think.empty());
    EXPECT_TRUE(starts_with(think.front(), "info depth=")) << think.front();
    EXPECT_TRUE(starts_with(think.back(), "done move=")) << think.back();

    // The value holds a space between the moves and needs its quotes. After one move of each side
    // White is to move again.
    say("pos pos=" + START + " moves=\"32-28 18-23\"");
    say("level depth=30");
    say("go ponder");
    say("ping");
    // The ponder search may write info lines before the answer, and `until` passes over them.
    EXPECT_EQ(until("pong").back(), "pong");
    say("ponder-hit");
    // The hit turns pondering into an ordinary search to depth 30; stop ends it without waiting
    // for that depth.
    say("stop");
    EXPECT_TRUE(starts_with(until("done").back(), "done move="));

    say("level infinite");
    say("go analyze");
    say("set-param name=hash value=16");
    // The refusal must leave the analysis running: it goes on through the pause below and gives
    // its done only after stop, within three seconds.
    EXPECT_TRUE(starts_with(until("error").back(), "error message=")) << "no parameter change mid-search";
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    say("stop");
    EXPECT_TRUE(starts_with(until("done", 3000).back(), "done move="));

    say("quit");
    EXPECT_TRUE(child_.wait_exit(5000));
    EXPECT_EQ(child_.exit_text(), "exited with status 0");
}

TEST_F(HubProgram, ErrorsChangeNothingAndGarbageCannotStopIt) {
    start_session();
    // No search runs while these are sent, so each must give one error line as its very next
    // output.
    const std::string bad[] = {
        "pos pos=\"" + START,                           // unbalanced quote
        "pos pos=" + START.substr(1),                   // 50 characters
        "pos pos=" + START + " moves=\"28-22\"",        // no piece on 28
        "level move-time=fast",
        "set-param name=threads value=0",
        std::string("\x01\x02garbage\xff"),
    };
    for (const std::string &line : bad) {
        say(line);
        EXPECT_TRUE(starts_with(next(), "error message=")) << line;
    }
    // Ten characters over the limit: the session must answer with an error and go on reading.
    say(std::string(HUB_MAX_LINE + 10, 'x'));
    EXPECT_TRUE(starts_with(next(), "error message="));
    // Still the start position, still at work.
    say("level depth=3");
    // No valid pos was sent in this test, so the search starts from the session's own first
    // position.
    say("go think");
    const std::string done = until("done").back();
    ASSERT_TRUE(starts_with(done, "done move=")) << done;
    HubLine line;
    std::string error;
    ASSERT_TRUE(parse_hub_line(done, line, error));
    Move m;
    // The move is read against the start position with White to move, so a position altered by a
    // refused line would show as a move that can't be read there.
    EXPECT_TRUE(read_hub_move(start_position(), WHITE, find_argument(line, "move")->value, m, error))
        << done << ": the refused lines changed nothing";
}

TEST_F(HubProgram, EndsAtOnceWhenItsInputCloses) {
    start_session();
    say("pos pos=" + START);
    say("level infinite");
    say("go think");
    // An info line shows that the search is really running before the input closes.
    until("info");
    child_.close_input();
    EXPECT_TRUE(child_.wait_exit(3000)) << "a search without end does not keep it";
}

}  // namespace
