/*
 * Checks that the placements of a material and the indices 0 to slice_size - 1 match one to one,
 * and that a lookup reduces a position to the right slice, subslice and offset. Small slices are
 * compared with a brute-force enumeration; larger ones are sampled from both ends, by index and by
 * random placement. The variants that keep the men between calls are held against the plain
 * functions, with one cache carried through many positions.
 */
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <vector>

#include "board/fen.h"
#include "egdb/lookup_key.h"
#include "egdb/position_index.h"
#include "egdb/reverse_colours.h"

namespace {

// Squares where a piece of the given kind may stand.
bool allowed(int square_index, bool black, bool king) {
    if (king) return true;
    // A man never stands on the row where it would be crowned: indices 45 to 49 for black, 0 to 4
    // for white. That leaves 45 squares for each colour.
    return black ? square_index < 45 : square_index >= 5;
}

// Every placement of the material, by brute force over the squares.
void enumerate(const Material &m, std::vector<int> &kinds, std::size_t at, Position p,
               const std::function<void(const Position &)> &visit) {
    if (at == kinds.size()) return visit(p);
    const int kind = kinds[at];  // 0 black man, 1 black king, 2 white man, 3 white king
    const bool black = kind < 2, king = kind % 2 == 1;
    // Pieces of one kind in rising squares, so each placement is met once.
    int first = 0;
    // Finds the highest square already taken by this kind and starts just above it. This relies on
    // equal kinds being next to each other in `kinds`; two black men on squares 3 and 7 are then
    // met as 3, 7 and not again as 7, 3.
    if (at > 0 && kinds[at - 1] == kind)
        for (int sq = 49; sq >= 0; --sq)
            if ((black ? p.black : p.white) & SQUARE_MASK[sq] & (king ? p.kings : ~p.kings)) {
                first = sq + 1;
                break;
            }
    for (int sq = first; sq < 50; ++sq) {
        const Bitboard bit = SQUARE_MASK[sq];
        if ((p.black | p.white) & bit || !allowed(sq, black, king)) continue;
        // Each branch works on its own copy, so nothing has to be undone before the next square is
        // tried.
        Position q = p;
        (black ? q.black : q.white) |= bit;
        if (king) q.kings |= bit;
        enumerate(m, kinds, at + 1, q, visit);
    }
}

// Lists one entry per piece, grouped by kind, which is the order enumerate needs to avoid
// duplicates.
std::vector<int> kinds_of(const Material &m) {
    std::vector<int> kinds;
    kinds.insert(kinds.end(), m.bm, 0);
    kinds.insert(kinds.end(), m.bk, 1);
    kinds.insert(kinds.end(), m.wm, 2);
    kinds.insert(kinds.end(), m.wk, 3);
    return kinds;
}

TEST(PositionIndex, EveryPlacementOfSmallSlicesGetsEachIndexOnce) {
    for (const Material m : {Material{1, 0, 1, 0}, Material{2, 0, 2, 0}, Material{0, 1, 1, 1}}) {
        const std::uint64_t n = slice_size(m);
        std::vector<int> seen(n, 0);
        std::uint64_t placements = 0;
        std::vector<int> kinds = kinds_of(m);
        enumerate(m, kinds, 0, Position{}, [&](const Position &p) {
            ++placements;
            const std::uint64_t index = position_index(p, m);
            // Guards the write to `seen` below. A failure here leaves only the lambda, so the
            // enumeration goes on with the next placement.
            ASSERT_LT(index, n);
            ++seen[index];
        });
        // An equal count together with one hit per index shows that no index is skipped or shared.
        EXPECT_EQ(placements, n) << m.bm << m.bk << m.wm << m.wk;
        for (std::uint64_t i = 0; i < n; ++i) ASSERT_EQ(seen[i], 1) << "index " << i;
    }
}

TEST(PositionIndex, KnownSliceSizes) {
    EXPECT_EQ(slice_size(Material{0, 1, 0, 1}), 50u * 49u);
    // The man has 45 squares and the king any of the 49 left, which gives 2205. In the next case
    // two like kings have 50 * 49 / 2 = 1225 placements, and the third king has 48 squares left.
    EXPECT_EQ(slice_size(Material{1, 0, 0, 1}), 45u * 49u);
    EXPECT_EQ(slice_size(Material{0, 2, 0, 1}), 1225u * 48u);
}

// Every material with one to five pieces a side and at most six in total. Both colour orders are
// included, so black may have fewer pieces than white.
std::vector<Material> slices_up_to_six() {
    std::vector<Material> out;
    for (int bm = 0; bm <= 5; ++bm)
        for (int bk = 0; bm + bk <= 5; ++bk)
            for (int wm = 0; wm <= 5; ++wm)
                for (int wk = 0; wm + wk <= 5; ++wk) {
                    const Material m{bm, bk, wm, wk};
                    if (black_pieces(m) > 0 && white_pieces(m) > 0 && total_pieces(m) <= 6) out.push_back(m);
                }
    return out;
}

TEST(PositionIndex, IndexToPositionAndBackIsIdentityOnEverySliceUpToSixPieces) {
    std::mt19937_64 rng(18);
    for (const Material &m : slices_up_to_six()) {
        const std::uint64_t n = slice_size(m);
        std::uniform_int_distribution<std::uint64_t> pick(0, n - 1);
        for (int k = 0; k < 300; ++k) {
            // The first two rounds pin the ends of the range, where an error of one would show;
            // the other 298 are random.
            const std::uint64_t index = k == 0 ? 0 : k == 1 ? n - 1 : pick(rng);
            const Position p = index_to_position(index, m);
            ASSERT_TRUE(is_legal_position(p)) << position_to_fen(p, BLACK);
            ASSERT_EQ(count_material(p), m) << position_to_fen(p, BLACK);
            ASSERT_EQ(position_index(p, m), index) << position_to_fen(p, BLACK);
        }
    }
}

// A random legal placement of the material.
Position random_placement(std::mt19937_64 &rng, const Material &m) {
    Position p;
    const int counts[4] = {m.bm, m.bk, m.wm, m.wk};
    std::uniform_int_distribution<int> square(0, 49);
    for (int kind = 0; kind < 4; ++kind)
        for (int i = 0; i < counts[kind]; ++i) {
            const bool black = kind < 2, king = kind % 2 == 1;
            int sq;
            // Draws again until the square is free and fits the kind. At most 9 pieces are asked
            // for here, so a fitting square is always left.
            do sq = square(rng);
            while (((p.black | p.white) & SQUARE_MASK[sq]) || !allowed(sq, black, king));
            (black ? p.black : p.white) |= SQUARE_MASK[sq];
            if (king) p.kings |= SQUARE_MASK[sq];
        }
    return p;
}

TEST(PositionIndex, PositionToIndexAndBackIsIdentity) {
    std::mt19937_64 rng(5);
    for (const Material &m : slices_up_to_six())
        for (int k = 0; k < 100; ++k) {
            const Position p = random_placement(rng, m);
            ASSERT_EQ(index_to_position(position_index(p, m), m), p) << position_to_fen(p, BLACK);
        }
}

// Indexing with the men's part kept gives the plain index, whether the next
// position keeps the men (a king moved), changes only the white men or is
// a new placement altogether.
TEST(PositionIndex, KeptMenPartGivesThePlainIndex) {
    std::mt19937_64 rng(7);
    std::uniform_int_distribution<int> square(0, 49), step(0, 2);
    for (const Material &m : slices_up_to_six()) {
        // One cache serves all 200 positions of a material, so each call meets what the previous
        // position left in it.
        MenRankCache cache;
        Position p = random_placement(rng, m);
        for (int k = 0; k < 200; ++k) {
            ASSERT_EQ(position_index(p, m, cache), position_index(p, m)) << position_to_fen(p, BLACK);
            const int how = step(rng);
            // Step 0 moves a king of either colour and leaves the men alone; step 1 moves a white
            // man and leaves the black men alone.
            const Bitboard movable = how == 0 ? p.kings : (p.white & ~p.kings);
            // Step 2 draws a new placement, and so does a step with no piece to move, such as a
            // king step in a slice of men only.
            if (how == 2 || movable == 0) {
                p = random_placement(rng, m);
                continue;
            }
            // Move one king (how 0) or one white man (how 1) to a free square it may stand on.
            const Bitboard from = movable & (~movable + 1);
            const bool black = (p.black & from) != 0, king = (p.kings & from) != 0;
            int sq;
            // The piece still stands on its old square during the draw, so that square counts as
            // taken and the position always changes.
            do sq = square(rng);
            while (((p.black | p.white) & SQUARE_MASK[sq]) || !allowed(sq, black, king));
            Bitboard &own = black ? p.black : p.white;
            own = (own & ~from) | SQUARE_MASK[sq];
            if (king) p.kings = (p.kings & ~from) | SQUARE_MASK[sq];
        }
    }
}

// Decoding with the men kept gives the plain placement over runs of indices
// (men shared), jumps back and forth, and the first and last index.
TEST(PositionIndex, KeptMenGiveThePlainPlacement) {
    std::mt19937_64 rng(8);
    for (const Material &m : slices_up_to_six()) {
        const std::uint64_t n = slice_size(m);
        std::uniform_int_distribution<std::uint64_t> pick(0, n - 1);
        MenPlacementCache cache;
        for (int k = 0; k < 60; ++k) {
            const std::uint64_t start = k == 0 ? 0 : k == 1 ? n - 1 : pick(rng);
            // Five neighbouring indices follow each jump. The bound on n matters for the start at
            // n - 1, which gives one index only.
            for (std::uint64_t i = start; i < n && i < start + 5; ++i)
                ASSERT_EQ(index_to_position(i, m, cache), index_to_position(i, m)) << i;
        }
    }
}

TEST(LookupKey, ReversedColoursWithTheOtherSideToMoveGiveTheSameSliceAndIndex) {
    std::mt19937_64 rng(7);
    for (const Material &m : slices_up_to_six())
        for (int side : {BLACK, WHITE}) {
            const Position p = random_placement(rng, m);
            LookupKey a, b;
            ASSERT_EQ(prepare_lookup(p, side, 9, WLD_SUBSLICE_SIZE, a), LOOKUP_IN_RANGE);
            ASSERT_EQ(prepare_lookup(reverse_colours(p), side ^ 1, 9, WLD_SUBSLICE_SIZE, b), LOOKUP_IN_RANGE);
            EXPECT_EQ(a.slice, b.slice);
            EXPECT_EQ(a.index, b.index);
            // Exactly one of the two lookups has its colours swapped, since both must end in the
            // same normal form.
            EXPECT_NE(a.normal.reversed, b.normal.reversed);
            const Material &n = a.normal.material;
            // In the normal form black has at least as many pieces as white, and with equal
            // numbers at least as many kings.
            EXPECT_GE(black_pieces(n), white_pieces(n));
            if (black_pieces(n) == white_pieces(n)) {
                EXPECT_GE(n.bk, n.wk);
            }
        }
}

TEST(LookupKey, ReverseColoursMapsSquareSToFiftyOneMinusS) {
    Position p;
    int side;
    // Square 46 goes to 5, 3 to 48, 1 to 50, 50 to 1 and 12 to 39, each with its colour changed.
    // The side to move is parsed but not compared.
    ASSERT_EQ(fen_to_position("B:W46,K3:B1,K50,12", p, side), 0);
    Position expected;
    ASSERT_EQ(fen_to_position("W:W39,50,K1:B5,K48", expected, side), 0);
    EXPECT_EQ(reverse_colours(p), expected);
}

// Swapping colours leaves such a material unchanged, so only the side to move can decide whether
// to reverse.
TEST(LookupKey, IdenticalMaterialWithWhiteToMoveIsLookedUpReversedWithBlackToMove) {
    std::mt19937_64 rng(3);
    for (const Material m : {Material{1, 0, 1, 0}, Material{0, 2, 0, 2}, Material{2, 1, 2, 1}})
        for (int k = 0; k < 50; ++k) {
            LookupKey key;
            ASSERT_EQ(prepare_lookup(random_placement(rng, m), WHITE, 9, WLD_SUBSLICE_SIZE, key), LOOKUP_IN_RANGE);
            EXPECT_TRUE(key.normal.reversed);
            EXPECT_EQ(key.normal.side, BLACK);
        }
}

TEST(LookupKey, PiecesBeyondTheDatabaseAreOutOfRange) {
    std::mt19937_64 rng(9);
    LookupKey key;
    // Seven pieces are within the limit of nine; the six on one side put this out of range. The
    // next case has five on a side but nine pieces against a limit of eight.
    EXPECT_EQ(prepare_lookup(random_placement(rng, Material{3, 3, 0, 1}), BLACK, 9, WLD_SUBSLICE_SIZE, key),
              LOOKUP_OUT_OF_RANGE);
    EXPECT_EQ(prepare_lookup(random_placement(rng, Material{2, 3, 2, 2}), BLACK, 8, WLD_SUBSLICE_SIZE, key),
              LOOKUP_OUT_OF_RANGE);
    EXPECT_EQ(prepare_lookup(random_placement(rng, Material{2, 2, 2, 2}), BLACK, 8, WLD_SUBSLICE_SIZE, key),
              LOOKUP_IN_RANGE);
    EXPECT_EQ(prepare_lookup(random_placement(rng, Material{0, 3, 0, 0}), BLACK, 8, WLD_SUBSLICE_SIZE, key),
              LOOKUP_NO_PIECES);
}

TEST(SubsliceCount, CutsOnlySlicesAboveTheSubsliceSize) {
    const Material large{0, 5, 0, 4};
    const std::uint64_t n = slice_size(large);
    ASSERT_GT(n, WLD_SUBSLICE_SIZE);
    // Division rounded up, so a partly filled last subslice counts as one.
    EXPECT_EQ(subslice_count(large, WLD_SUBSLICE_SIZE), (n + WLD_SUBSLICE_SIZE - 1) / WLD_SUBSLICE_SIZE);
    EXPECT_GT(subslice_count(large, WLD_SUBSLICE_SIZE), 1u);
    const Material small{2, 0, 2, 0};
    EXPECT_EQ(subslice_count(small, slice_size(small)), 1u);      // exactly the subslice size: one
    EXPECT_EQ(subslice_count(small, slice_size(small) - 1), 2u);  // one more than it: two
    EXPECT_EQ(subslice_count(small, WLD_SUBSLICE_SIZE), 1u);
}

TEST(LookupKey, SubsliceAndOffsetSplitTheIndex) {
    std::mt19937_64 rng(11);
    const Position p = random_placement(rng, Material{0, 5, 0, 4});
    LookupKey key;
    ASSERT_EQ(prepare_lookup(p, BLACK, 9, WLD_SUBSLICE_SIZE, key), LOOKUP_IN_RANGE);
    // With the offset below the subslice size, this sum has only one solution, so both parts are
    // checked.
    EXPECT_EQ(key.subslice * WLD_SUBSLICE_SIZE + key.offset, key.index);
    EXPECT_LT(key.offset, WLD_SUBSLICE_SIZE);
}

}  // namespace
