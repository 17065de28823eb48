/*
 * Pins down the building blocks of a book file one at a time, without a file: the byte
 * substitution, the packed info word, the random generator and the position hash. The first two
 * are checked in both directions. The generator and the hash are only compared with themselves,
 * under other seeds or inputs.
 */
#include <gtest/gtest.h>

#include "book/book_format.h"
#include "book/book_hash.h"
#include "book/book_random.h"

namespace {

TEST(BookFormat, SubstitutionIsAPermutationOfEveryByteAndDecodesBack) {
    int unchanged = 0;
    bool seen[256] = {};
    for (int b = 0; b < 256; ++b) {
        const std::uint8_t e = book_encode_byte(static_cast<std::uint8_t>(b));
        EXPECT_FALSE(seen[e]) << b;
        seen[e] = true;
        EXPECT_EQ(book_decode_byte(e), b);
        unchanged += e == b;
    }
    EXPECT_LT(unchanged, 16);  // the file is really substituted
}

// Bit 0 tells whether there are kings, bit 1 the side, bits 2 to 8 the best move. Without kings
// the second move follows in bits 9 to 15 and the value in 16 to 27; with kings a king set number
// takes bits 9 to 19, the value moves to 20 to 31, and the second move reads back as 127.
TEST(BookFormat, InfoWordFieldsAndTheirBits) {
    struct Case {
        BookInfo info;
        std::uint32_t word;
    };
    const Case cases[] = {
        {{false, 1, 5, 127, 0, -3}, 2U | (5U << 2) | (127U << 9) | (0xffdU << 16)},
        {{false, 0, 126, 3, 0, 2047}, (126U << 2) | (3U << 9) | (0x7ffU << 16)},
        {{false, 0, 0, 0, 0, -2048}, 0x800U << 16},
        {{true, 1, 7, 127, 2047, -1}, 1U | 2U | (7U << 2) | (2047U << 9) | (0xfffU << 20)},
        {{true, 0, 1, 127, 3, 100}, 1U | (1U << 2) | (3U << 9) | (100U << 20)},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(encode_book_info(c.info), c.word);
        const BookInfo back = decode_book_info(c.word);
        EXPECT_EQ(back.has_kings, c.info.has_kings);
        EXPECT_EQ(back.side, c.info.side);
        EXPECT_EQ(back.best, c.info.best);
        EXPECT_EQ(back.second, c.info.second);
        EXPECT_EQ(back.value, c.info.value);
        if (c.info.has_kings) {
            EXPECT_EQ(back.king_set, c.info.king_set);
        }
    }
}

// Twelve signed bits reach from -2048 to 2047. Cut off instead of clamped, 4000 would read back as
// -96.
TEST(BookFormat, ValuesBeyondTwelveBitsAreClamped) {
    EXPECT_EQ(decode_book_info(encode_book_info({false, 0, 0, 127, 0, 4000})).value, 2047);
    EXPECT_EQ(decode_book_info(encode_book_info({true, 0, 0, 127, 0, -4000})).value, -2048);
}

TEST(BookRandom, UnseededGeneratorSeedsItselfWith4357) {
    BookRandom unseeded, seeded, other;
    book_random_seed(seeded, 4357);
    book_random_seed(other, 4358);
    bool differs = false;
    for (int i = 0; i < 1000; ++i) {  // past one regeneration of the state
        const std::uint32_t u = book_random_next(unseeded);
        EXPECT_EQ(u, book_random_next(seeded));
        differs |= u != book_random_next(other);
    }
    EXPECT_TRUE(differs);
}

TEST(BookHash, PositionHashCoversEveryWordAndTheSide) {
    const Position p{0x0000000100000002ULL, 0x0000000400000008ULL, 0x0000001000000020ULL};
    const std::uint32_t h = book_position_hash(p, BLACK);
    EXPECT_NE(h, book_position_hash(p, WHITE));
    // One bit is flipped in each half of each word, so a hash that dropped half a word would fail.
    const Position changed[] = {
        {p.black ^ 0x40, p.white, p.kings},         {p.black ^ (0x40ULL << 32), p.white, p.kings},
        {p.black, p.white ^ 0x40, p.kings},         {p.black, p.white ^ (0x40ULL << 32), p.kings},
        {p.black, p.white, p.kings ^ 0x40},         {p.black, p.white, p.kings ^ (0x40ULL << 32)},
    };
    for (const Position &q : changed) EXPECT_NE(book_position_hash(q, BLACK), h);
}

}  // namespace
