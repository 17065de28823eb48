/*
 * Checks the text output of the view without windows, the board diagram, the length limit of the
 * DXP text and the hand-over of work between threads. The view writes to a temporary file, which
 * is read back and compared as a whole, so order and line ends count too. The queue test posts
 * from a second thread and drains on the test's own.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "board/fen.h"
#include "fake_view.h"
#include "game/dxp_texts.h"
#include "game/event_queue.h"
#include "game/headless_view.h"

namespace {

// Writing leaves the file position at the end, so it must go back to the start first; C also
// requires a repositioning between writing and reading the same stream.
std::string read_all(std::FILE *f) {
    std::rewind(f);
    std::string out;
    char buffer[512];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) out.append(buffer, n);
    return out;
}

TEST(HeadlessView, PrintsWhatAUserNeedsToSee) {
    std::FILE *out = std::tmpfile();
    ASSERT_NE(out, nullptr);
    {
        // The inner block ends the view's life before the file is read back.
        HeadlessView view(out);
        view.status_bar("Thinking...");
        view.status_bar("Thinking...");  // once
        view.dxp_append("R01Z...");       // a line is printed when it is complete
        view.dxp_append(" sent\r\nConnection lost\n");
        view.message_box("File is too big!", "", MessageKind::WARNING);
        view.message_box("Cannot match moves on return from search.", "Error", MessageKind::ERROR);
        view.window_title("Tarnwick vs Other:  1 wins, 0 losses, 0 draws, 0 unknowns");
        view.open_file("/tmp/analysis.txt");
        // The length counts the carriage return, which the printed line leaves out: 30 characters
        // here against 29 in the output.
        EXPECT_EQ(view.dxp_length(), std::string("R01Z... sent\r\nConnection lost\n").size());
    }
    EXPECT_EQ(read_all(out),
              "status: Thinking...\n"
              "R01Z... sent\n"
              "Connection lost\n"
              "warning: File is too big!\n"
              "error (Error): Cannot match moves on return from search.\n"
              "title: Tarnwick vs Other:  1 wins, 0 losses, 0 draws, 0 unknowns\n"
              "file: /tmp/analysis.txt\n");
    std::fclose(out);
}

TEST(HeadlessView, BoardDiagram) {
    Position p;
    int side;
    ASSERT_EQ(fen_to_position("B:WK46,31:B5,10", p, side), 0);
    const std::string d = board_diagram(p, side);
    std::vector<std::string> rows;
    // Only text ended by a newline becomes a row, so the count below also requires the last line
    // to be terminated.
    for (std::size_t at = 0, end; (end = d.find('\n', at)) != std::string::npos; at = end + 1)
        rows.push_back(d.substr(at, end - at));
    ASSERT_EQ(rows.size(), 11u);
    // Square 5 is the last dark square of the top row, 46 the first of the bottom row.
    EXPECT_EQ(rows[0].substr(rows[0].find_first_not_of(" ."), 1), "b");
    // No square may follow the b in the top row or precede the W in the bottom row, which catches
    // a mirrored board. Capitals are kings.
    EXPECT_EQ(rows[0].find_last_of("bwBW."), rows[0].find('b'));
    EXPECT_EQ(rows[9].find_first_of("bwBW."), rows[9].find('W'));
    EXPECT_NE(rows[9].find("46-50"), std::string::npos);
    EXPECT_NE(rows[6].find('w'), std::string::npos);  // 31 on the seventh row
    EXPECT_NE(d.find("Black to move  B:W31,K46:B5,10"), std::string::npos) << d;
}

TEST(DxpWindow, IsShortenedToItsLastCharacters) {
    FakeView view;
    view.dxp_append(std::string(DXP_WINDOW_LIMIT, 'a'));
    shorten_dxp_window(view);
    EXPECT_EQ(view.dxp.size(), DXP_WINDOW_LIMIT);  // not above the limit yet
    // The b marks the cut: it is the oldest of the last DXP_WINDOW_KEEP characters. Keeping one
    // more would show an a, one fewer would lose the b. The result also gets a leading space.
    view.dxp_append("b");
    view.dxp_append(std::string(DXP_WINDOW_KEEP - 1, 'c'));
    shorten_dxp_window(view);
    EXPECT_EQ(view.dxp, " b" + std::string(DXP_WINDOW_KEEP - 1, 'c'));
    EXPECT_EQ(match_title_text("Tarnwick 0.1", "Them", 3, 1, 2, 0),
              "Tarnwick 0.1 vs Them:  3 wins, 1 losses, 2 draws, 0 unknowns");
}

TEST(EventQueue, RunsPostedWorkOnTheDrainingThreadInOrder) {
    GuiEventQueue queue;
    std::vector<int> seen;
    std::vector<std::thread::id> threads;
    std::thread poster([&] {
        for (int i = 0; i < 100; ++i)
            queue.post([&, i] {
                // The vectors need no lock, because this code runs inside drain() and not on the
                // posting thread.
                seen.push_back(i);
                threads.push_back(std::this_thread::get_id());
            });
    });
    int ran = 0;
    // One drain may find only part of the work, so the counts are added up until all 100 have run.
    while (ran < 100) {
        queue.wait_for(std::chrono::milliseconds(100));
        ran += queue.drain();
    }
    poster.join();
    ASSERT_EQ(seen.size(), 100u);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(seen[i], i);
    for (std::thread::id id : threads) EXPECT_EQ(id, std::this_thread::get_id());
    // Work posted while the queue drains waits for the next drain.
    queue.post([&] { queue.post([&] { seen.push_back(-1); }); });
    // Only the outer work counts here. If a drain also ran what was posted meanwhile, work that
    // posts itself again could keep it from returning.
    EXPECT_EQ(queue.drain(), 1);
    EXPECT_FALSE(queue.empty());
    EXPECT_EQ(queue.drain(), 1);
    EXPECT_EQ(seen.back(), -1);
}

}  // namespace
