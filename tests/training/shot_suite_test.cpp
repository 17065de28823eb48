// The shot table: its lines are read strictly, and the table in the
// repository is well-formed (every position legal, every key move legal).

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>

#include "board/fen.h"
#include "board/movegen.h"
#include "board/move_text.h"
#include "training/shot_run.h"
#include "training/shot_suite.h"

namespace {

TEST(ShotSuite, FaultyLinesAreRefusedWithTheReason) {
    struct Case {
        const char *line;
        const char *reason;  // a part of the error text
    };
    // A line has exactly three fields between bars: position, key move and note. The first two
    // rows have two and four fields. A field that is there but blank gets past that count and is
    // refused for its content, as the rows with an empty move and an empty note show.
    const Case cases[] = {
        {"W:W32:B19 | 32-28", "expected"},
        {"W:W32:B19 | 32-28 | note | more", "expected"},
        {"X:W32:B19 | 32-28 | note", "cannot read FEN"},
        {"W:W32:B32 | 32-28 | note", "illegal position"},  // both colours on one square
        {"W:W3:B19 | 3-x | note", "illegal position"},  // a white man on Black's king row
        {"W:W32:B19 | 32-23 | note", "no legal move 32-23"},
        {"W:W32:B28 | 32-27 | note", "no legal move 32-27"},  // a capture is compulsory
        {"W:W32:B19 |  | note", "no legal move"},
        {"W:W32:B19 | 32-28 |  ", "no note"},
        // Two captures of the king from 2 to 16 take different pieces.
        {"W:WK2:B13,21,23,40 | 2x16 | note", "more than one legal move fits 2x16"},
    };
    for (const Case &c : cases) {
        ShotEntry entry;
        std::string error;
        EXPECT_FALSE(parse_shot_line(c.line, entry, error)) << c.line;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.line << " gave: " << error;
    }
}

// Writes out each legal move in full notation and reads it back through the line parser, which
// must return that very move. The short form cannot do this here, as two captures share it.
TEST(ShotSuite, FullNotationTellsApartCapturesWithTheSameEnds) {
    const std::string fen = "W:WK2:B13,21,23,40";
    Position p;
    int side;
    ASSERT_EQ(fen_to_position(fen, p, side), 0);
    MoveList list;
    generate_moves(p, side, list);
    // Counts the moves whose short text is 2x16. Unless there are two, the position is not
    // ambiguous and the round trip proves little.
    int from_2_to_16 = 0;
    for (int i = 0; i < list.count; ++i) {
        char short_text[16], full[96];
        move_text(p, list.moves[i], short_text);
        from_2_to_16 += std::string(short_text) == "2x16";
        ASSERT_NE(move_notation(p, list.moves[i], side, full), 0);
        ShotEntry entry;
        std::string error;
        ASSERT_TRUE(parse_shot_line(fen + " | " + full + " | each way", entry, error)) << error;
        EXPECT_TRUE(entry.key == list.moves[i]) << full;
    }
    EXPECT_EQ(from_2_to_16, 2);
}

TEST(ShotSuite, CommentsAreSkippedAndFaultsCarryTheirLineNumber) {
    std::istringstream in(
        "# a comment\n"
        "\n"
        "B:W32,33:B18,19 | 18-23 | gives a man\n"
        "W:W32:B19 | 32-23 | not a legal move\n");
    std::vector<std::string> errors;
    const std::vector<ShotEntry> entries = read_shot_suite(in, errors);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].line, 3);
    EXPECT_EQ(entries[0].side, BLACK);
    EXPECT_EQ(entries[0].note, "gives a man");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].rfind("line 4: ", 0), 0u) << errors[0];
}

TEST(ShotSuite, TheRepositoryTableIsWellFormed) {
    std::vector<std::string> errors;
    const std::vector<ShotEntry> entries = read_shot_suite_file(TW_SHOT_SUITE, errors);
    // Each fault becomes a failure of its own, so one run reports them all.
    for (const std::string &e : errors) ADD_FAILURE() << e;
    EXPECT_GE(entries.size(), 20u);
    std::set<std::string> seen;
    for (const ShotEntry &e : entries) {
        // Duplicates are found by the FEN text, so the same position with its squares listed in
        // another order would pass as new.
        EXPECT_TRUE(seen.insert(e.fen).second) << "twice: " << e.fen;
        MoveList list;
        // A shot is a choice: a position with one legal move tests nothing.
        EXPECT_GE(generate_moves(e.position, e.side, list), 2) << e.fen;
    }
}

TEST(ShotRun, TheChoiceWithinABudgetIsThatOfTheLastIterationItHolds) {
    // depth, seconds, nodes, key, score
    const std::vector<IterationMark> marks = {
        {5, 0.01, 1000, false, 10},
        {6, 0.05, 5000, true, 300},
        {7, 0.20, 20000, false, 20},
        {8, 0.60, 90000, true, 320},
        {9, 1.50, 400000, true, 340},
    };
    struct Case {
        std::uint64_t nodes;
        bool key;
    };
    // At 19999 nodes the marks at 1000 and 5000 fit, and the later one chose the key. One node
    // more lets in depth 7, which chose another move. At 999 no mark fits, which counts as not
    // chosen.
    const Case cases[] = {{999, false}, {1000, false}, {5000, true}, {19999, true}, {20000, false},
                          {89999, false}, {90000, true}, {10000000, true}};
    for (const Case &c : cases)
        EXPECT_EQ(key_chosen_within(marks, [&](const IterationMark &m) { return m.nodes <= c.nodes; }), c.key) << c.nodes;
    // The result is the index from which the key stays chosen to the end. Index 1 has the key but
    // depth 7 drops it, so the answer is 3, the mark of depth 8. A last mark without the key, or
    // no marks, gives -1.
    EXPECT_EQ(first_stable_key(marks), 3);
    EXPECT_EQ(first_stable_key({{5, 0.1, 10, true, 0}, {6, 0.2, 20, false, 0}}), -1);
    EXPECT_EQ(first_stable_key({}), -1);
}

}  // namespace
