/*
 * Checks the text form of DXP messages without any socket: records to text, text to records, and
 * positions to and from a 50-character board. Encoder tests compare with literal strings, which
 * pins the layout itself, while the round trip only shows that encoder and parser agree. A table
 * of broken texts then covers what the parser must refuse. The texts here exclude the zero byte
 * that ends a message on the wire.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dxp/dxp_board.h"
#include "dxp/dxp_encode.h"
#include "dxp/dxp_parse.h"

namespace {

// The name may have at most 32 characters; with more, the unsigned subtraction wraps and the
// string constructor throws.
std::string padded(const std::string &name) { return name + std::string(32 - name.size(), ' '); }

// One character per square from 1 to 50: black men on 1 to 20, empty squares 21 to 30, white men
// on 31 to 50.
const std::string START_BOARD = std::string(20, 'z') + std::string(10, 'e') + std::string(20, 'w');

// The start letter and board keep their defaults, which encode as a closing 'A' with no board
// after it; callers add the times.
DxpMessage request(int kind) {
    DxpMessage m;
    m.kind = kind;
    m.name = "Tarnwick";
    m.follower_colour = 'Z';
    return m;
}

TEST(DxpEncode, GameRequestFor75MovesIn120Minutes) {
    DxpMessage m = request(DXP_GAMEREQ);
    m.time = 120;
    m.moves = 75;
    const std::string text = dxp_encode_message(m);
    // The fields are R, version 01, 32 name characters, colour Z, minutes 120, moves 075 and A: 1
    // + 2 + 32 + 1 + 3 + 3 + 1 = 43.
    EXPECT_EQ(text, "R01" + padded("Tarnwick") + "Z120075A");
    EXPECT_EQ(text.size(), 43u);
}

TEST(DxpEncode, MinutesField) {
    // The field is exactly three characters. Whole minutes are padded with zeros, and 10.004
    // counts as whole; 12.5 needs four characters and is cut to "12.", which loses the half
    // minute.
    const struct {
        double minutes;
        const char *field;
    } cases[] = {
        {2.5, "2.5"}, {10, "010"}, {120, "120"}, {0.5, "0.5"}, {10.004, "010"}, {12.5, "12."}, {0, "000"},
    };
    for (const auto &c : cases) EXPECT_EQ(dxp_minutes_field(c.minutes), c.field) << c.minutes;
}

TEST(DxpEncode, FischerSecondsField) {
    // The field is six characters with as many decimals as fit. For 15000 only a bare point would
    // fit after the digits, so it is padded with a space in front instead.
    const struct {
        double seconds;
        const char *field;
    } cases[] = {
        {300, "300.00"}, {1.5, "1.5000"}, {15, "15.000"}, {1500, "1500.0"}, {15000, " 15000"}, {0.25, "0.2500"}, {0, "0.0000"},
    };
    for (const auto &c : cases) EXPECT_EQ(dxp_seconds_field(c.seconds), c.field) << c.seconds;
}

TEST(DxpEncode, FischerRequestWithPosition) {
    DxpMessage m = request(DXP_GAMEREQ_FISCHER);
    m.time = 300;
    m.increment = 1.5;
    m.start = 'W';
    m.board = START_BOARD;
    const std::string text = dxp_encode_message(m);
    // Both time fields take six characters and run together: 300.00 and 1.5000. B announces a
    // board, W is the side to move, and 1 + 2 + 32 + 1 + 6 + 6 + 1 + 1 + 50 gives 100.
    EXPECT_EQ(text, "F01" + padded("Tarnwick") + "Z300.001.5000BW" + START_BOARD);
    EXPECT_EQ(text.size(), 100u);
}

TEST(DxpEncode, ThreePieceCaptureHas17Characters) {
    DxpMessage m;
    m.kind = DXP_MOVE;
    m.move_time = 12;
    m.origin = 28;
    m.destination = 10;
    m.captured_count = 3;
    m.captured[0] = 23;
    m.captured[1] = 14;
    m.captured[2] = 5;
    // Time 0012, origin 28, destination 10, count 03, then the squares 23, 14 and 05, each padded
    // to two digits.
    EXPECT_EQ(dxp_encode_message(m), "M0012281003231405");
}

TEST(DxpEncode, NamesAndTextsKeepTheLayout) {
    DxpMessage a;
    a.kind = DXP_GAMEACC;
    // A name that is too long is cut to 32 characters, so the acceptance code behind it keeps its
    // fixed place.
    a.name = std::string(40, 'x');
    EXPECT_EQ(dxp_encode_message(a), "A" + std::string(32, 'x') + "0");
    // The explicit length keeps the embedded zero in the name. Sent as it is, that zero would end
    // the message early, so it becomes '?' like the line break.
    a.name = std::string("ab\0c\n", 5);
    EXPECT_EQ(dxp_encode_message(a), "A" + padded("ab?c?") + "0");

    DxpMessage chat;
    chat.kind = DXP_CHAT;
    // Chat is cut to 126 characters, the longest text the parser accepts; 127 is among the
    // malformed cases below.
    chat.text = std::string(200, 'y');
    EXPECT_EQ(dxp_encode_message(chat), "C" + std::string(126, 'y'));
}

TEST(DxpParse, AcceptNameLosesTrailingSpaces) {
    DxpMessage m;
    // Only the padding at the end is dropped; the double space inside the name stays.
    ASSERT_TRUE(dxp_parse_text("A" + padded("Flits 2  x") + "1", m));
    EXPECT_EQ(m.kind, DXP_GAMEACC);
    EXPECT_EQ(m.name, "Flits 2  x");
    EXPECT_EQ(m.acceptance_code, 1);
}

TEST(DxpParse, TimeFieldsAsOtherProgramsWriteThem) {
    DxpMessage m;
    ASSERT_TRUE(dxp_parse_text("R01" + padded("P") + "W12.050A", m));  // "%3.1f" of 12.5 cut by the next field
    EXPECT_DOUBLE_EQ(m.time, 12.0);
    EXPECT_EQ(m.moves, 50);
    // Both six-character fields are padded with leading spaces here, which the parser has to skip.
    ASSERT_TRUE(dxp_parse_text("F01" + padded("P") + "W 15000   0.5A", m));
    EXPECT_DOUBLE_EQ(m.time, 15000);
    EXPECT_DOUBLE_EQ(m.increment, 0.5);
}

std::vector<DxpMessage> one_of_each_kind() {
    std::vector<DxpMessage> all;
    DxpMessage r = request(DXP_GAMEREQ);
    // The value must survive its three-character field: 2.5 does, while 12.5 would come back as 12
    // and fail the comparison.
    r.time = 2.5;
    r.moves = 40;
    all.push_back(r);
    r.start = 'Z';
    r.board = "Zzz" + std::string(43, 'e') + "wwWw";
    all.push_back(r);
    DxpMessage f = request(DXP_GAMEREQ_FISCHER);
    f.follower_colour = 'W';
    f.time = 300;
    f.increment = 1.5;
    all.push_back(f);
    f.start = 'W';
    f.board = START_BOARD;
    all.push_back(f);
    DxpMessage a;
    a.kind = DXP_GAMEACC;
    a.name = "Opponent";
    a.acceptance_code = 2;
    all.push_back(a);
    DxpMessage m;
    m.kind = DXP_MOVE;
    // The largest time that four digits can hold.
    m.move_time = 9999;
    m.origin = 32;
    m.destination = 28;
    all.push_back(m);
    // Twenty captures is the most a message may carry. The squares run from 50 down to 31 and
    // include the origin 32, as the parser checks ranges and not whether the move is legal.
    m.captured_count = 20;
    for (int i = 0; i < 20; ++i) m.captured[i] = std::int16_t(50 - i);
    all.push_back(m);
    DxpMessage e;
    e.kind = DXP_GAMEEND;
    e.reason = DXP_END_SENDER_WINS;
    e.stop_code = 7;
    all.push_back(e);
    DxpMessage c;
    c.kind = DXP_CHAT;
    c.text = "depth 12 value=0.04 [32-28 18-23]";
    all.push_back(c);
    c.text = "";
    all.push_back(c);
    DxpMessage b;
    b.kind = DXP_BACKREQ;
    b.move_number = 10;
    b.colour = 'Z';
    all.push_back(b);
    DxpMessage k;
    k.kind = DXP_BACKACC;
    k.answer = 1;
    all.push_back(k);
    return all;
}

TEST(DxpParse, EveryKindEncodedAndParsedBackIsTheSameRecord) {
    for (const DxpMessage &sent : one_of_each_kind()) {
        const std::string text = dxp_encode_message(sent);
        DxpMessage received;
        std::string fault;
        ASSERT_TRUE(dxp_parse_text(text, received, &fault)) << text << ": " << fault;
        // The comparison covers the whole record, so fields the kind does not send must be left at
        // their defaults in the list above.
        EXPECT_EQ(received, sent) << text;
    }
}

TEST(DxpParse, MalformedMessagesYieldNothing) {
    const std::string name = padded("P");
    // Most cases are a valid message with one thing wrong, so a case that starts to pass points at
    // the check that was lost. The last one gives its length because a zero stands where the
    // answer digit belongs.
    const std::string cases[] = {
        "",
        "X01",
        "r01" + name + "W120075A",
        "R0x" + name + "W120075A",          // version not digits
        "R01" + name + "Q120075A",          // colour
        "R01" + name + "W1x0075A",          // time
        "R01" + name + "W   075A",          // time without digits
        "R01" + name + "W1.2.75A",          // two decimal points
        "R01" + name + "W120-75A",          // moves
        "R01" + name + "W120075C",          // start letter
        "R01" + name + "W120075AB",         // longer than the layout
        "R01" + name + "W120075",           // cut short
        "R01" + name + "W120075BW" + START_BOARD.substr(1) + "x",  // board character
        "R01" + name + "W120075BQ" + START_BOARD,                  // colour to move
        "R01" + name + "W120075BW" + START_BOARD.substr(1),        // board cut short
        "F01" + name + "W300.0x1.5000A",
        "F01" + name + "W300.001.5000",
        "A" + name,
        "A" + name + "01",
        "A" + name + "x",
        "M001232280",                      // cut short
        "M0012002800",                     // origin 0
        "M0012325100",                     // destination 51
        "M00123228011",                    // one capture announced, half a square sent
        "M0012322801",                     // one capture announced, none sent
        "M001232280100",                   // captured square 0
        "M001232280199",                   // captured square 99
        "M0012322801230",                  // one extra character
        "M001232282100",                   // 21 captures
        "M0x12322800",
        "M00123228 1",
        "E40",
        "E2x",
        "E2",
        "E200",
        "C" + std::string(127, 'c'),
        "B01W",
        "B010Q",
        "B0x0W",
        "K",
        "Kx",
        "K00",
        std::string("K\0", 2),
    };
    for (const std::string &text : cases) {
        DxpMessage m;
        std::string fault;
        EXPECT_FALSE(dxp_parse_text(text, m, &fault)) << '"' << text << '"';
        EXPECT_EQ(m.kind, DXP_NONE) << text;
        EXPECT_FALSE(fault.empty()) << text;
    }
}

TEST(DxpParse, CaptureSquaresAreRead) {
    DxpMessage m;
    ASSERT_TRUE(dxp_parse_text("M0003281003231405", m));
    EXPECT_EQ(m.move_time, 3);
    EXPECT_EQ(m.origin, 28);
    EXPECT_EQ(m.destination, 10);
    ASSERT_EQ(m.captured_count, 3);
    EXPECT_EQ(m.captured[0], 23);
    EXPECT_EQ(m.captured[1], 14);
    EXPECT_EQ(m.captured[2], 5);
}

TEST(DxpBoard, TextOfPositions) {
    EXPECT_EQ(dxp_board_text(start_position()), START_BOARD);

    Position p;
    p.white = square_number_bit(1) | square_number_bit(46);
    p.black = square_number_bit(5) | square_number_bit(50);
    p.kings = square_number_bit(1) | square_number_bit(50);
    const std::string text = dxp_board_text(p);
    // Character n stands for square n: W on 1, z on 5, w on 46 and Z on 50. Kings are marked in a
    // bitboard of their own on top of the colour, and show as capitals.
    EXPECT_EQ(text, "WeeezeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeweeeZ");
    Position back;
    ASSERT_TRUE(dxp_board_position(text, back));
    EXPECT_EQ(back, p);

    Position untouched = p;
    EXPECT_FALSE(dxp_board_position(START_BOARD.substr(1), untouched));
    // The bad character is the last of 50, so a conversion that wrote squares as it read them
    // would already have changed the target.
    EXPECT_FALSE(dxp_board_position(START_BOARD.substr(1) + "x", untouched));
    EXPECT_EQ(untouched, p);
}

}  // namespace
