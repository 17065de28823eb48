#include <gtest/gtest.h>

#include <string>

#include "board/fen.h"
#include "board/fen_strict.h"

namespace {

struct StrictCase {
    const char *text;
    const char *reason;  // words of the refusal; "" when the text is taken
};

// What the lenient reader would keep in part is refused whole, saying where.
TEST(StrictFen, TakesWholeTextsAndRefusesTheRest) {
    const StrictCase cases[] = {
        {"W:W31-50:B1-20", ""},
        {" \"B:W32:B19.\" ", ""},  // closing blanks, full stop and quotes
        {"W:W31, 32:B1, 2", "reading stopped at character 7 (\" 32:B1, 2\")"},
        {"W:W12 :B3", "reading stopped at character 6"},
        {"W:W31,32:B1;2", "reading stopped at character 12"},
        {"W:W51:B1", "no square of the board (1 to 50) at character 4"},
        {"W:W1,,2:B9", "no square of the board (1 to 50) at character 6"},
        {"W:W40-35:B9", "no square of the board"},
        {"W:W1-25:B30-50", "more than 20 pieces of one side"},
        {"W:W1:B2", "not a legal position"},  // a white man on its crowning row
        {"X:W1:B2", "a FEN starts with W: or B:"},
        {"", "a FEN starts with W: or B:"},
    };
    for (const StrictCase &c : cases) {
        Position p;
        int side = -1;
        const std::string reason = read_fen_strictly(c.text, p, side);
        if (c.reason[0] == '\0') EXPECT_EQ(reason, "") << c.text;
        else EXPECT_NE(reason.find(c.reason), std::string::npos) << c.text << " gave: " << reason;
    }
}

TEST(StrictFen, ReadsWhatTheLenientReaderReads) {
    Position strict, lenient;
    int strict_side = -1, lenient_side = -1;
    const char *text = "b:wK46,33,38:bK5,18.";
    ASSERT_EQ(read_fen_strictly(text, strict, strict_side), "");
    ASSERT_EQ(fen_to_position(text, lenient, lenient_side), 0);
    EXPECT_EQ(strict, lenient);
    EXPECT_EQ(strict_side, lenient_side);
}

}  // namespace
