#include "board/move_text.h"
#include "board/movegen.h"
#include "pdn_test_util.h"

namespace {

PdnGame game_from(const char *fen, const char *moves) {
    std::string text = fen ? std::string("[FEN \"") + fen + "\"] " : "";
    return only_game(text + moves);
}

TEST(PdnReplay, GameFromTheStart) {
    const Replayed r = replay_all(only_game("1. 32-28 19-23 2. 28x19 14x23 *"));
    EXPECT_EQ(r.error, "");
    ASSERT_EQ(r.states.size(), 5u);
    EXPECT_EQ(r.states[0].setup, 0);
    EXPECT_EQ(r.states[0].position, start_position());
    EXPECT_EQ(fen_of(r.states.back()),
              "W:W31,33,34,35,36,37,38,39,40,41,42,43,44,45,46,47,48,49,50"
              ":B1,2,3,4,5,6,7,8,9,10,11,12,13,15,16,17,18,20,23");
}

TEST(PdnReplay, SeparatorOfAPlainMoveDoesNotMatter) {
    // 32x28 for a plain move and 28-19 for a capture both match; the flag follows the position.
    PdnGame g = only_game("32x28 19-23 28-19");
    const Replayed r = replay_all(g);
    EXPECT_EQ(r.error, "");
    EXPECT_EQ(r.states.size(), 4u);
}

TEST(PdnReplay, CaptureFlagIsSetFromTheLegalMoves) {
    PdnGame g = only_game("32-28 19-23 28-19");
    std::size_t cursor = 0;
    PdnReplayState s = game_start(g, cursor);
    while (replay_next(g, cursor, s)) {
    }
    EXPECT_EQ(g.elements[0].move.capture, 0);
    EXPECT_EQ(g.elements[2].move.capture, 1);
}

TEST(PdnReplay, BlackToMoveStartWithEllipsis) {
    const Replayed r = replay_all(game_from("B:W32,33:B19,K1", "1. ... 19-23 2. 33-28 1-6"));
    EXPECT_EQ(r.error, "");
    ASSERT_EQ(r.states.size(), 4u);
    EXPECT_EQ(r.states[0].setup, 1);
    EXPECT_EQ(r.states[0].side_to_move, BLACK);
    EXPECT_EQ(r.states[1].setup, 0);
    EXPECT_EQ(fen_of(r.states.back()), "W:W28,32:BK6,23");
}

// White king on 46 behind black men on 41 and 23 of the long diagonal:
// after 41 it may land on 37, 32 or 28 and go on over 23 to 19, 14, 10 or 5.
constexpr const char *STRAIGHT_KING = "W:WK46:B41,23,3";

TEST(PdnReplay, KingCaptureIntermediateSquares) {
    struct Case {
        const char *move;
        const char *error;  // "" when it must match
    } cases[] = {
        {"46x37x10", ""},
        {"46x32x10", ""},
        {"46x28x10", ""},
        {"46x10", ""},
        {"46x19x10", "46x19x10: cannot match the intermediate squares of a complex capture to those given in the pdn."},
        {"46x41x10", "46x41x10: cannot match the intermediate squares of a complex capture to those given in the pdn."},
        {"46x99x10", "46x99x10: cannot match the intermediate squares of a complex capture to those given in the pdn."},
        {"46x32x28x10", "46x32x28x10: number of captured squares in pdn complex jump does not agree with position."},
        {"46x32", "46x32: cannot match the pdn move to the position."},
    };
    for (const Case &c : cases) {
        const Replayed r = replay_all(game_from(STRAIGHT_KING, c.move));
        EXPECT_EQ(r.error, c.error) << c.move;
        if (!*c.error) {
            ASSERT_EQ(r.states.size(), 2u);
            EXPECT_EQ(fen_of(r.states[1]), "B:WK10:B3") << c.move;
        } else {
            EXPECT_EQ(r.states.size(), 1u) << "a failed move changes nothing";
        }
    }
}

TEST(PdnReplay, MoveErrors) {
    struct Case {
        const char *fen;
        const char *moves;
        const char *error;
        std::size_t good;  // positions before the error
    } cases[] = {
        {nullptr, "32-28 28-23", "28-23: cannot match the pdn move to the position.", 2},
        {nullptr, "32-28x23x19", "pdn shows a complex jump (32x28x23x19) but the position has no jump moves.", 1},
        {nullptr, "99-98", "99-98: cannot match the pdn move to the position.", 1},
        {"W:W46:B41,37", "46-41", "46-41: illegal move, no moves are legal here.", 1},
        // Two captures of the king go from 2 to 16.
        {"W:WK2:B13,21,23,40", "2x16", "2x16: more than one legal move match the pdn move.", 1},
        {nullptr, "32-28 /FEN \"W:W31:B1\"/ 31-27 ", "", 4},
    };
    for (const Case &c : cases) {
        const Replayed r = replay_all(game_from(c.fen, c.moves));
        EXPECT_EQ(r.error, c.error) << c.moves;
        EXPECT_EQ(r.states.size(), c.good) << c.moves;
    }
}

TEST(PdnReplay, AmbiguousCapturesMatchByTheirLandingSquares) {
    // Two legal captures from 2 to 16 take different pieces.
    const char *fen = "W:WK2:B13,21,23,40";
    const Replayed a = replay_all(game_from(fen, "2x19x32x16"));
    const Replayed b = replay_all(game_from(fen, "2x35x49x16"));
    ASSERT_EQ(a.error, "");
    ASSERT_EQ(b.error, "");
    EXPECT_NE(a.states[1].position, b.states[1].position);
    EXPECT_EQ(a.states[1].position.white, b.states[1].position.white);
    EXPECT_EQ(bit_count(a.states[1].position.black), 1);
    EXPECT_EQ(bit_count(b.states[1].position.black), 1);
}

// A white king on 2 takes 19, 34 and 28 by way of 30 and 39, or 19, 40 and
// 28 by way of 35 and 44; either capture may end on 22, 17, 11 or 6.
constexpr const char *TWO_ROUTES = "W:WK2:B19,28,34,40";
// With a man on 11 as well both routes take it too and end on 6; each lands
// on 22 or 17 between 28 and 11.
constexpr const char *TWO_ROUTES_TO_6 = "W:WK2:B11,19,28,34,40";

TEST(PdnReplay, CaptureWrittenWithoutSomeLandingSquares) {
    const PdnReplayState s = state_from_fen(TWO_ROUTES);
    MoveList list;
    MoveDescriptions desc;
    generate_moves_described(s.position, WHITE, list, desc);
    const Move *full = nullptr;
    for (int i = 0; i < list.count; ++i) {
        char text[80];
        move_notation(s.position, list.moves[i], WHITE, text);
        if (std::string(text) == "2x30x39x17") full = &list.moves[i];
    }
    ASSERT_NE(full, nullptr) << "the king capture 2x30x39x17 is legal";
    EXPECT_EQ(replay_all(game_from(TWO_ROUTES, "2x17")).error, "2x17: more than one legal move match the pdn move.");
    for (const char *move : {"2x30x39x17", "2x30x17", "2x39x17"}) {
        const Replayed r = replay_all(game_from(TWO_ROUTES, move));
        ASSERT_EQ(r.error, "") << move;
        ASSERT_EQ(r.states.size(), 2u) << move;
        EXPECT_EQ(r.states[1].position, *full) << move;
    }
}

TEST(PdnReplay, ShortenedCapturePathMatchesOnlyWhenOneCaptureFits) {
    const std::string count_error = ": number of captured squares in pdn complex jump does not agree with position.";
    struct Case {
        const char *fen;
        const char *move;
        const char *after;  // "" when the move must fail with the count message
    } cases[] = {
        {TWO_ROUTES, "2x44x17", "B:WK17:B34"},
        {TWO_ROUTES, "2x35x11", "B:WK11:B34"},
        {TWO_ROUTES_TO_6, "2x30x6", "B:WK6:B40"},
        {TWO_ROUTES_TO_6, "2x30x39x6", "B:WK6:B40"},
        {TWO_ROUTES_TO_6, "2x44x17x6", "B:WK6:B34"},  // 17 is as good as 22 on the way to 6
        // Both routes fit.
        {TWO_ROUTES_TO_6, "2x22x6", ""},
        {TWO_ROUTES_TO_6, "2x17x6", ""},
        // No capture fits: a square the king only passes, squares out of
        // order, a route mixed from both captures, a path that stops short
        // of the destination or starts after the origin.
        {TWO_ROUTES, "2x24x17", ""},
        {TWO_ROUTES_TO_6, "2x39x30x6", ""},
        {TWO_ROUTES_TO_6, "2x30x44x6", ""},
        {TWO_ROUTES_TO_6, "2x30x39", ""},
        {TWO_ROUTES, "30x39x17", ""},
    };
    for (const Case &c : cases) {
        const Replayed r = replay_all(game_from(c.fen, c.move));
        if (*c.after) {
            EXPECT_EQ(r.error, "") << c.move;
            ASSERT_EQ(r.states.size(), 2u) << c.move;
            EXPECT_EQ(fen_of(r.states[1]), c.after) << c.move;
        } else {
            EXPECT_EQ(r.error, c.move + count_error);
            EXPECT_EQ(r.states.size(), 1u) << c.move;
        }
    }
}

TEST(PdnReplay, OverlongMoveIsAnErrorOfItsGame) {
    std::string move = "46";
    for (int i = 0; i < 30; ++i) move += i % 2 ? "x5" : "x46";
    const Replayed r = replay_all(game_from(STRAIGHT_KING, move.c_str()));
    EXPECT_TRUE(r.error.ends_with("number of captured squares in pdn complex jump does not agree with position."))
        << r.error;
    EXPECT_EQ(r.states.size(), 1u);
}

TEST(PdnReplay, FenSetUpErrorsAndLaterFens) {
    PdnGame g = only_game("32-28 19-23");
    PdnElement bad;
    bad.kind = PDN_FEN;
    bad.text = "Q:W1:B2";
    g.elements.insert(g.elements.begin() + 1, bad);
    const Replayed r = replay_all(g);
    EXPECT_EQ(r.error, "Error in FEN setup: Q:W1:B2");
    ASSERT_EQ(r.states.size(), 2u);
    EXPECT_EQ(r.states[1].setup, 0);
}

TEST(PdnReplay, GameStartReadsFenTagCaseBlindAndPointsAtTheFirstMove) {
    const PdnGame g = only_game("[Event \"e\"] [fen \"W:W33:B19\"] {note} 33-28");
    std::size_t cursor = 99;
    const PdnReplayState s = game_start(g, cursor);
    EXPECT_EQ(fen_of(s), "W:W33:B19");
    EXPECT_EQ(s.setup, 1);
    ASSERT_LT(cursor, g.elements.size());
    EXPECT_EQ(g.elements[cursor].kind, PDN_MOVE);
}

}  // namespace
