// The distance texts of the auxiliary database: the distance-to-win texts
// against the solver's distances, the moves-to-conversion texts against
// their rules, and the conditions under which a text is made at all.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "board/move_text.h"
#include "egdb/auxiliary_text.h"
#include "egdb/position_index.h"
#include "egdb/reverse_colours.h"
#include "egdbsolve/slice_catalogue.h"
#include "resolve_test_support.h"

namespace {

// One entry of a text: the move's text, its distance and its star.
struct Listed {
    std::string move;
    int distance = 0;
    bool star = false;
};

// Splits "<move> (<words> <d>)*,  <move> (<d>)*,  ..." or, for the
// moves-to-conversion texts, "value=<s>,  <move> (conv. in <d>)*,  ...".
std::vector<Listed> listed_moves(std::string text) {
    if (text.rfind("value=", 0) == 0) text = text.substr(text.find(",  ") + 3);
    std::vector<Listed> out;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find(",  ", at);
        if (end == std::string::npos) end = text.size();
        const std::string part = text.substr(at, end - at);
        Listed l;
        l.move = part.substr(0, part.find(' '));
        const std::size_t close = part.rfind(')');
        std::size_t open = part.find_last_of(" (", close - 1);
        l.distance = std::atoi(part.c_str() + open + 1);
        l.star = close + 1 < part.size() && part[close + 1] == '*';
        out.push_back(l);
        at = end + 3;
    }
    return out;
}

std::string text_of(const Position &p, const Move &m) {
    char out[16];
    return move_text(p, m, out);
}

// The solver's plies to the end, for a won or lost position.
int solved_distance(EgdbDriver *values, const Position &p, int side) { return distance(raw_value(values, p, side)); }

struct AuxiliaryFixture : ::testing::Test {
    static void SetUpTestSuite() {
        set = new SolvedSet;
        dtw = open_raw_value_driver(EGDB_DTW, VALUES_DIR, 4);
        mtc = open_raw_value_driver(EGDB_MTC, VALUES_DIR, 4);
    }
    static void TearDownTestSuite() {
        delete dtw;
        delete mtc;
        delete set;
    }
    void SetUp() override { ASSERT_NE(set->wld, nullptr) << "the 2 to 4 piece set is missing: build wld_database"; }

    static AuxiliaryDatabase auxiliary(EgdbDriver *h) {
        AuxiliaryDatabase a;
        a.handle = h;
        a.kind = h->get_kind();
        a.pieces = 4;
        return a;
    }
    // The text for `p`, with 2 s for the engine's move.
    static int text_for(EgdbDriver *aux, const Position &p, int side, AuxiliaryAnswer &a, MoveList &moves) {
        WldDescriptor d = descriptor_for(set->wld);
        generate_moves(p, side, moves);
        return auxiliary_text(d, auxiliary(aux), side, p, moves, 2000, 0, a, {});
    }
    // Calls `f` for positions of every 3 and 4 piece material, every
    // `step`-th index, both sides to move on the board as indexed and on the
    // board turned round with the colours exchanged.
    static void for_positions(std::uint64_t step, bool kings_only, const std::function<bool(const Position &, int)> &f) {
        for (const Material &m : materials_up_to(4)) {
            if (total_pieces(m) < 3 || (kings_only && (m.bm || m.wm))) continue;
            for (std::uint64_t i = 0; i < slice_size(m); i += step) {
                const Position p = index_to_position(i, m);
                for (const Position &q : {p, reverse_colours(p)})
                    for (int side : {BLACK, WHITE})
                        if (!f(q, side)) return;
            }
        }
    }

    static SolvedSet *set;
    static EgdbDriver *dtw;
    static EgdbDriver *mtc;
};
SolvedSet *AuxiliaryFixture::set = nullptr;
EgdbDriver *AuxiliaryFixture::dtw = nullptr;
EgdbDriver *AuxiliaryFixture::mtc = nullptr;

using DtwText = AuxiliaryFixture;
using MtcText = AuxiliaryFixture;

TEST_F(DtwText, BlackWinningInSevenPliesScores3993) {
    int side = 0;
    const Position p = position_of("B:W40,K46:BK10,K15", side);
    ASSERT_EQ(solved_distance(set->values, p, side), 7);
    AuxiliaryAnswer a;
    MoveList moves;
    ASSERT_EQ(text_for(dtw, p, side, a, moves), 1);
    EXPECT_EQ(a.score, 3993);
    EXPECT_EQ(a.distance, 7);
    EXPECT_EQ(a.text.rfind(text_of(p, moves.moves[a.move_index]) + " (black wins in 7)*", 0), 0u) << a.text;
    EXPECT_EQ(solved_distance(set->values, moves.moves[a.move_index], side ^ 1), 6);
}

// King endings that White wins: the text names the fastest win with a move
// that keeps it, and every other move that wins, slower ones after it.
TEST_F(DtwText, KingEndingWonByWhiteShowsTheDistanceAndAMoveThatKeepsTheFastestWin) {
    int found = 0;
    for_positions(997, true, [&](const Position &p, int side) {
        if (side != WHITE || has_capture(p, side) || !is_win(raw_value(set->values, p, side))) return true;
        const int n = solved_distance(set->values, p, side);
        if (n < 5) return true;
        AuxiliaryAnswer a;
        MoveList moves;
        EXPECT_EQ(text_for(dtw, p, side, a, moves), 1) << position_to_fen(p, side);
        const Move &first = moves.moves[a.move_index];
        EXPECT_EQ(a.text.rfind(text_of(p, first) + " (white wins in " + std::to_string(n) + ")*", 0), 0u)
            << position_to_fen(p, side) << ": " << a.text;
        EXPECT_EQ(a.score, n - 4000) << position_to_fen(p, side);
        EXPECT_EQ(solved_distance(set->values, first, side ^ 1), n - 1) << position_to_fen(p, side);
        const std::vector<Listed> listed = listed_moves(a.text);
        int winning = 0;
        for (int i = 0; i < moves.count; ++i) winning += is_loss(raw_value(set->values, moves.moves[i], side ^ 1));
        EXPECT_EQ(static_cast<int>(listed.size()), winning) << a.text;
        for (std::size_t i = 1; i < listed.size(); ++i) {
            EXPECT_GE(listed[i].distance, listed[i - 1].distance) << a.text;
            EXPECT_EQ(listed[i].star, listed[i].distance == n) << a.text;
        }
        return ++found < 12;
    });
    EXPECT_EQ(found, 12);
}

// Positions with men and captures too: the distance is the solver's, for
// the winner and for the loser, and the loser's longest defence comes first.
TEST_F(DtwText, DistanceIsTheSolversAndTheLoserListsTheLongestDefenceFirst) {
    int wins = 0, losses = 0;
    for_positions(7919, false, [&](const Position &p, int side) {
        const ValueCode v = raw_value(set->values, p, side);
        if (is_draw(v)) return true;
        const int n = distance(v);
        MoveList any;
        if (generate_moves(p, side, any) == 0) return true;  // lost already: nothing to list
        AuxiliaryAnswer a;
        MoveList moves;
        EXPECT_EQ(text_for(dtw, p, side, a, moves), 1) << position_to_fen(p, side);
        EXPECT_EQ(a.distance, n) << position_to_fen(p, side) << ": " << a.text;
        const bool black_wins = (side == BLACK) == is_win(v);
        EXPECT_EQ(a.score, black_wins ? 4000 - n : n - 4000) << position_to_fen(p, side);
        if (is_loss(v)) {
            const std::string words = std::string(side == WHITE ? "white" : "black") + " loses in ";
            EXPECT_NE(a.text.find(words + std::to_string(n) + ")*"), std::string::npos) << a.text;
            const std::vector<Listed> listed = listed_moves(a.text);
            EXPECT_EQ(static_cast<int>(listed.size()), moves.count) << a.text;
            for (std::size_t i = 1; i < listed.size(); ++i) EXPECT_LE(listed[i].distance, listed[i - 1].distance);
            ++losses;
        } else {
            ++wins;
        }
        return wins + losses < 400;
    });
    EXPECT_GT(wins, 50);
    EXPECT_GT(losses, 50);
}

TEST_F(AuxiliaryFixture, DrawnPositionGivesNoTextFromEitherKind) {
    for (const char *fen : {"W:WK46:BK10,K15,K20", "W:WK3,K48:BK22,K16", "B:WK3,K48:BK22,K16"}) {
        int side = 0;
        const Position p = position_of(fen, side);
        ASSERT_TRUE(is_draw(raw_value(set->values, p, side))) << fen;
        for (EgdbDriver *aux : {dtw, mtc}) {
            AuxiliaryAnswer a;
            MoveList moves;
            EXPECT_EQ(text_for(aux, p, side, a, moves), 0) << fen;
            EXPECT_TRUE(a.text.empty());
        }
    }
}

// A won position: only the moves that keep the win, fastest conversion
// first, a star on each as fast as the first.
TEST_F(MtcText, WonPositionListsOnlyTheWinningMovesFastestFirst) {
    int found = 0;
    for_positions(1499, false, [&](const Position &p, int side) {
        if (!is_win(raw_value(set->values, p, side))) return true;
        // The moves that keep the win and have a distance to conversion.
        MoveList all;
        generate_moves(p, side, all);
        std::vector<std::string> winning;
        for (int i = 0; i < all.count; ++i)
            if (is_loss(raw_value(set->values, all.moves[i], side ^ 1)) && mtc->lookup(all.moves[i], side ^ 1, 0) != 1)
                winning.push_back(text_of(p, all.moves[i]));
        AuxiliaryAnswer a;
        MoveList moves;
        const int made = text_for(mtc, p, side, a, moves);
        if (winning.empty()) {
            EXPECT_EQ(made, 0) << position_to_fen(p, side);
            return true;
        }
        EXPECT_EQ(made, 1) << position_to_fen(p, side);
        const bool black_wins = side == BLACK;
        EXPECT_EQ(a.text.rfind("value=" + std::to_string(black_wins ? 3900 : -3900) + ",  ", 0), 0u) << a.text;
        EXPECT_EQ(a.score, black_wins ? 3900 : -3900);
        const std::vector<Listed> listed = listed_moves(a.text);
        EXPECT_EQ(listed.size(), winning.size()) << a.text;
        EXPECT_EQ(listed.front().move, text_of(p, moves.moves[a.move_index]));
        EXPECT_NE(a.text.find(" (conv. in " + std::to_string(a.distance) + ")*"), std::string::npos) << a.text;
        for (std::size_t i = 0; i < listed.size(); ++i) {
            EXPECT_NE(std::find(winning.begin(), winning.end(), listed[i].move), winning.end()) << a.text;
            if (i == 0) continue;
            EXPECT_GE(listed[i].distance, listed[i - 1].distance) << a.text;
            EXPECT_EQ(listed[i].star, listed[i].distance == listed[0].distance) << a.text;
        }
        return ++found < 150;
    });
    EXPECT_EQ(found, 150);
}

// A lost position: never a capture or a man's move, longest first.
TEST_F(MtcText, LostPositionNeverListsACaptureOrAManMove) {
    int found = 0, with_man_moves = 0;
    for_positions(499, false, [&](const Position &p, int side) {
        if (!is_loss(raw_value(set->values, p, side))) return true;
        MoveList moves;
        generate_moves(p, side, moves);
        std::vector<std::string> king_moves;
        for (int i = 0; i < moves.count; ++i) {
            const Bitboard men_before = (p.black | p.white) & ~p.kings;
            const Bitboard men_after = (moves.moves[i].black | moves.moves[i].white) & ~moves.moves[i].kings;
            const bool capture = bit_count(moves.moves[i].black | moves.moves[i].white) < bit_count(p.black | p.white);
            if (!capture && (men_before & ~men_after) == 0) king_moves.push_back(text_of(p, moves.moves[i]));
        }
        if (static_cast<int>(king_moves.size()) < moves.count) ++with_man_moves;
        AuxiliaryAnswer a;
        const int made = text_for(mtc, p, side, a, moves);
        if (king_moves.empty()) {
            EXPECT_EQ(made, 0) << position_to_fen(p, side);
            return true;
        }
        EXPECT_EQ(made, 1) << position_to_fen(p, side);
        const std::vector<Listed> listed = listed_moves(a.text);
        EXPECT_EQ(listed.size(), king_moves.size()) << a.text;
        for (std::size_t i = 0; i < listed.size(); ++i) {
            EXPECT_NE(std::find(king_moves.begin(), king_moves.end(), listed[i].move), king_moves.end()) << a.text;
            if (i) {
                EXPECT_LE(listed[i].distance, listed[i - 1].distance) << a.text;
            }
        }
        return ++found < 150;
    });
    EXPECT_EQ(found, 150);
    EXPECT_GT(with_man_moves, 20);
}

TEST_F(AuxiliaryFixture, TextOnlyWhereBothDatabasesCoverThePosition) {
    int side = 0;
    const Position four = position_of("B:W40,K46:BK10,K15", side);
    const Position five = position_of("B:W40,K46:BK10,K15,K20", side);
    const Position four_one_side = position_of("B:W40:BK10,K15,K20", side);
    const WldDescriptor d = descriptor_for(set->wld);  // 4 pieces, 3 on one side
    WldDescriptor narrow = d;
    narrow.max_pieces_one_side = 2;
    const AuxiliaryDatabase aux = auxiliary(dtw);
    AuxiliaryDatabase smaller = aux;
    smaller.pieces = 3;
    const struct {
        const char *what;
        const WldDescriptor &db;
        AuxiliaryDatabase aux;
        bool ready;
        Position p;
        bool covered;
    } cases[] = {
        {"both cover it", d, aux, true, four, true},
        {"database not ready", d, aux, false, four, false},
        {"no auxiliary handle", d, AuxiliaryDatabase{}, true, four, false},
        {"beyond the win/loss/draw pieces", d, aux, true, five, false},
        {"beyond the auxiliary pieces", d, smaller, true, four, false},
        {"three on one side", d, aux, true, four_one_side, true},
        {"too many on one side", narrow, aux, true, four_one_side, false},
    };
    for (const auto &c : cases) EXPECT_EQ(auxiliary_covers(c.db, c.aux, c.ready, c.p), c.covered) << c.what;
}

TEST_F(AuxiliaryFixture, KindWithoutDistancesGivesNoText) {
    int side = 0;
    const Position p = position_of("B:W40,K46:BK10,K15", side);
    AuxiliaryAnswer a;
    MoveList moves;
    EXPECT_EQ(text_for(set->wld, p, side, a, moves), 0);
}

// A win/loss/draw database that is slow and knows nothing of a crowded
// position's lines for a long while: only a time limit ends the resolving
// search early.
struct SlowUnknownDatabase {
    static inline int lookups = 0;
    static inline const Position *won = nullptr;  // known at once, when set
    struct Driver final : EgdbDriver {
        int lookup(const Position &p, int, int) override {
            if (won && p == *won) return WLD_WIN;
            std::this_thread::sleep_for(std::chrono::microseconds(20));
            return ++lookups < 20000 ? WLD_UNKNOWN : WLD_DRAW;
        }
    };
    Driver handle;
    SlowUnknownDatabase() { lookups = 0; }
};

// An auxiliary database of either kind with a distance for every position.
struct AnyDistanceDatabase {
    struct Driver final : EgdbDriver {
        int lookup(const Position &, int, int) override { return 2; }
    };
    Driver handle;
};

// A time of a millisecond or two (halved, and halved again for the
// resolving search of the distance-to-win text) is still a limit, not none.
TEST(AuxiliaryTextTime, ShortestTimesStillLimitTheResolvingSearch) {
    const struct {
        const char *what;
        int kind;
        int time_ms;
        int flags;
        bool root_won;  // the root resolves at once: the moves after it are searched
    } cases[] = {
        {"distance to win, 1 ms", EGDB_DTW, 1, 0, false},
        {"distance to win, 3 ms halved", EGDB_DTW, 3, AUX_HALF_TIME, false},
        {"distance to win, the moves of a won root, 1 ms", EGDB_DTW, 1, 0, true},
        {"moves to conversion, 1 ms halved", EGDB_MTC, 1, AUX_HALF_TIME, false},
    };
    int side = 0;
    // Eight pieces, four of them kings: unknown lookups are not taken as they stand.
    const Position p = position_of("W:WK46,K50,48,49:BK1,K5,2,3", side);
    MoveList moves;
    generate_moves(p, side, moves);
    for (const auto &c : cases) {
        SlowUnknownDatabase wld;
        SlowUnknownDatabase::won = c.root_won ? &p : nullptr;
        ASSERT_FALSE(c.root_won && has_capture(p, side ^ 1)) << "the root's win must be taken as it stands";
        AnyDistanceDatabase distances;
        WldDescriptor d;
        d.handle = &wld.handle;
        d.max_pieces = 8;
        AuxiliaryDatabase aux;
        aux.handle = &distances.handle;
        aux.kind = c.kind;
        aux.pieces = 8;
        AuxiliaryAnswer a;
        std::string out;
        EXPECT_EQ(auxiliary_text(d, aux, side, p, moves, c.time_ms, c.flags, a,
                                 [&out](const std::string &line) { out += line; }),
                  0)
            << c.what;
        EXPECT_LT(SlowUnknownDatabase::lookups, 1000) << c.what;
        EXPECT_EQ(out.rfind("wld lookup max node count or time limit exceeded, nodes ", 0), 0u) << c.what << ": " << out;
    }
}

}  // namespace
