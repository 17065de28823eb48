/*
 * The tokenizer is run on short texts, and the kind, the stored fields and the text left over are
 * compared. pdn_next_token takes one token off the front of a string_view, fills a PdnElement and
 * returns its kind, so repeated calls on the same view walk through a game. Text that fits no
 * other token comes back as a comment, so broken input yields elements too.
 */
#include "pdn_test_util.h"

namespace {

struct KindCase {
    const char *text;
    PdnKind kind;
};

TEST(PdnTokenizer, ResultsAndSimpleTokens) {
    // A score pair is a result only in the listed forms: 1-1 is a draw, while 2-2 is read as a
    // move from 2 to 2. Two numbers with only a space between them are no move and become text.
    const KindCase cases[] = {
        {"1-0", PDN_WHITE_WINS},   {"2-0", PDN_WHITE_WINS},   {"0-1", PDN_BLACK_WINS},
        {"0-2", PDN_BLACK_WINS},   {"1-1", PDN_DRAW},         {"1/2-1/2", PDN_DRAW},
        {"1x1", PDN_DRAW},         {"2x0", PDN_WHITE_WINS},   {"*", PDN_UNKNOWN_RESULT},
        {"12.", PDN_MOVE_NUMBER},  {"7...", PDN_MOVE_NUMBER}, {"...", PDN_ELLIPSIS},
        {"2-2", PDN_MOVE},         {"   \r\n\t", PDN_END},   {"", PDN_END},
        {"1/3", PDN_COMMENT},      {"!?", PDN_COMMENT},       {"32 28", PDN_COMMENT},
    };
    for (const KindCase &c : cases) {
        std::string_view rest = c.text;
        PdnElement e;
        EXPECT_EQ(pdn_next_token(rest, true, e), c.kind) << c.text;
        // The kind is both returned and stored, and the two must agree, since later code sees only
        // the element.
        EXPECT_EQ(e.kind, c.kind) << c.text;
    }
}

TEST(PdnTokenizer, CursorStopsAfterEachToken) {
    std::string_view rest = "1... 32-28 1-0 (x) 7";
    PdnElement e;
    EXPECT_EQ(pdn_next_token(rest, false, e), PDN_MOVE_NUMBER);
    // The blank before the next token stays in the view; the next call skips it.
    EXPECT_EQ(rest, " 32-28 1-0 (x) 7");
    EXPECT_EQ(pdn_next_token(rest, false, e), PDN_MOVE);
    EXPECT_EQ(rest, " 1-0 (x) 7");
    EXPECT_EQ(pdn_next_token(rest, false, e), PDN_WHITE_WINS);
    EXPECT_EQ(pdn_next_token(rest, false, e), PDN_COMMENT);
    EXPECT_EQ(rest, " 7");
}

// Here squares counts every square written, both ends included, so 28x19-10x5 has 4.
struct MoveCase {
    const char *text;
    int origin, destination, capture, squares;
    const char *rest;  // what follows the token
};

TEST(PdnTokenizer, Moves) {
    // One x anywhere makes the whole move a capture, and blanks or a line break may surround a
    // separator. A separator with no number after it is left unread, so 28x19x still gives two
    // squares.
    const MoveCase cases[] = {
        {"32-28", 32, 28, 0, 2, ""},
        {"19x28 ", 19, 28, 1, 2, " "},
        {"33 x 24", 33, 24, 1, 2, ""},
        {"33 X\n24 2.", 33, 24, 1, 2, " 2."},
        {"46-5", 46, 5, 0, 2, ""},
        {"28x19x10", 28, 10, 1, 3, ""},
        {"28x19-10x5", 28, 5, 1, 4, ""},
        {"28x19x {x}", 28, 19, 1, 2, "x {x}"},  // a trailing separator stays
        {"300-28", 255, 28, 0, 2, ""},          // far off the board, never matches
    };
    for (const MoveCase &c : cases) {
        std::string_view rest = c.text;
        PdnElement e;
        ASSERT_EQ(pdn_next_token(rest, true, e), PDN_MOVE) << c.text;
        EXPECT_EQ(e.move.origin, c.origin) << c.text;
        EXPECT_EQ(e.move.destination, c.destination) << c.text;
        EXPECT_EQ(e.move.capture, c.capture) << c.text;
        EXPECT_EQ(e.move.square_count, c.squares) << c.text;
        EXPECT_EQ(rest, c.rest) << c.text;
    }
}

TEST(PdnTokenizer, PathKeepsEverySquareInOrder) {
    std::string_view rest = "46x37x19x3";
    PdnElement e;
    ASSERT_EQ(pdn_next_token(rest, true, e), PDN_MOVE);
    ASSERT_TRUE(e.move.has_path());
    // The path includes origin and destination, so its first square_count entries are the whole
    // move as long as the count is no greater than PDN_MAX_PATH.
    EXPECT_EQ(std::vector<int>(e.move.path, e.move.path + e.move.square_count), (std::vector<int>{46, 37, 19, 3}));
}

TEST(PdnTokenizer, OverlongMoveKeepsOnlyWhatThePathHolds) {
    std::string text = "1";
    // Builds 1x2x3 and so on up to x40, so the square at path index i must be i + 1. That is why
    // the last slot is compared with PDN_MAX_PATH itself.
    for (int i = 2; i <= 40; ++i) text += std::string("x") + std::to_string(i);
    text += " *";
    std::string_view rest = text;
    PdnElement e;
    ASSERT_EQ(pdn_next_token(rest, true, e), PDN_MOVE);
    // The count and the destination follow the text to its end even when the path is full. Code
    // that walks the path must therefore stop at PDN_MAX_PATH as well as at square_count.
    EXPECT_EQ(e.move.square_count, 40);
    EXPECT_EQ(e.move.destination, 40);
    EXPECT_EQ(e.move.path[PDN_MAX_PATH - 1], PDN_MAX_PATH);
    EXPECT_EQ(rest, " *");
}

TEST(PdnTokenizer, CommentsNestAndKeepTheirBrackets) {
    struct Case {
        const char *text;
        const char *comment;
        const char *rest;
    } cases[] = {
        {"{good move} 32-28", "{good move}", " 32-28"},
        {"(33-28 (19-23) {idea}) 5", "(33-28 (19-23) {idea})", " 5"},
        {"{that was it :) } 1-0", "{that was it :) }", " 1-0"},  // ")" does not close "{"
        {"{never closed 32-28", "{never closed 32-28", ""},
    };
    // In the second case the bracket after 19-23 closes only the inner level, so the comment runs
    // on to the last bracket. A comment that is never closed takes all the remaining text.
    for (const Case &c : cases) {
        std::string_view rest = c.text;
        PdnElement e;
        ASSERT_EQ(pdn_next_token(rest, true, e), PDN_COMMENT) << c.text;
        EXPECT_EQ(e.text, c.comment);
        EXPECT_EQ(rest, c.rest);
    }
}

TEST(PdnTokenizer, DeeplyNestedCommentsStayInBounds) {
    // Openers beyond the counted depth are plain text: 49 closers end it.
    const std::string text = std::string(80, '(') + std::string(49, ')') + std::string(31, ')') + " 32-28";
    // The 49th closer brings the counted depth back to zero and ends the first token. The other 31
    // closers lie outside it, and the move behind them must still be found.
    const std::vector<PdnElement> t = all_tokens(text);
    ASSERT_GE(t.size(), 2u);
    EXPECT_EQ(t[0].text, std::string(80, '(') + std::string(49, ')'));
    EXPECT_EQ(t.back().kind, PDN_MOVE);
}

TEST(PdnTokenizer, Tags) {
    struct Case {
        const char *text;
        const char *name, *value, *rest;
    } cases[] = {
        {"[Event \"Club match\"] 1.", "Event", "Club match", " 1."},
        {"[  White   \"A. Player\" ]\n", "White", "A. Player", "\n"},
        {"[FEN \"B:W31:B19\"][Result \"*\"]", "FEN", "B:W31:B19", "[Result \"*\"]"},
        {"[Event \"open", "Event", "open", ""},  // unterminated: runs to the end
        {"[Event", "Event", "", ""},
    };
    // The value comes without its quotes and the name without the blanks around it. The view stops
    // right after the closing bracket, so two tags may touch.
    for (const Case &c : cases) {
        std::string_view rest = c.text;
        PdnElement e;
        ASSERT_EQ(pdn_next_token(rest, true, e), PDN_TAG) << c.text;
        EXPECT_EQ(e.name, c.name);
        EXPECT_EQ(e.text, c.value);
        EXPECT_EQ(rest, c.rest);
    }
}

TEST(PdnTokenizer, FenComment) {
    std::string_view rest = "/FEN \"B:W31,K45:B19\"/ 19-23";
    PdnElement e;
    ASSERT_EQ(pdn_next_token(rest, true, e), PDN_FEN);
    // The element holds only the position; the word FEN, the quotes and both slashes are consumed
    // but not kept.
    EXPECT_EQ(e.text, "B:W31,K45:B19");
    EXPECT_EQ(rest, " 19-23");
}

TEST(PdnTokenizer, BrokenFenCommentIsReadAsText) {
    // The position here is valid and the closing slash exists, but 250 blanks stand before it,
    // which is too far for it to count. The other texts have a wrong colour letter, no closing
    // slash, or no quotes.
    const std::string far_slash = "/FEN \"W:W31:B19\"" + std::string(250, ' ') + "/";
    const char *texts[] = {"/FEN \"Q:W31:B19\"/ 19-23", "/FEN \"W:W31:B19\" 19-23", "/FEN W:W31:B19",
                           far_slash.c_str()};
    for (const char *text : texts) {
        const std::vector<PdnElement> t = all_tokens(text);
        ASSERT_FALSE(t.empty());
        EXPECT_EQ(t[0].kind, PDN_COMMENT) << text;
        EXPECT_TRUE(t[0].text.starts_with("/FEN")) << text;
        // No later token may turn out to be a FEN either, as replay would set up a position from
        // it.
        for (const PdnElement &e : t) EXPECT_NE(e.kind, PDN_FEN) << text;
    }
}

TEST(PdnTokenizer, UnrecognisedTextRunsToTheNextToken) {
    const std::vector<PdnElement> t = all_tokens("Good! 32-28 ?? [Event \"x\"] %&/FEN \"W:W31:B1\"/");
    // Six tokens for six pieces of text: the blanks between them give no elements, and the text
    // tokens lose their trailing blank.
    ASSERT_EQ(t.size(), 6u);
    EXPECT_EQ(t[0].kind, PDN_COMMENT);
    EXPECT_EQ(t[0].text, "Good!");
    EXPECT_EQ(t[1].kind, PDN_MOVE);
    EXPECT_EQ(t[2].text, "??");
    EXPECT_EQ(t[3].kind, PDN_TAG);
    EXPECT_EQ(t[4].kind, PDN_COMMENT);
    // "/FEN" ends the text before it; the FEN that follows is a token of its own.
    EXPECT_EQ(t[4].text, "%&");
    EXPECT_EQ(t[5].kind, PDN_FEN);
}

}  // namespace
