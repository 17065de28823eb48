#include "book_test_support.h"

#include "book/book_probe.h"

namespace {

// data/Tarnwick.odb of the source tree (__FILE__ may be a relative name when
// the compiler cache rewrites paths).
std::string shipped_book_path() { return TW_SHIPPED_BOOK; }

using ShippedBook = BookFiles;

TEST_F(ShippedBook, LoadsWholeAndAnswersTheStartPosition) {
    OpeningBook book;
    ASSERT_EQ(load_book(shipped_book_path(), book, sink()), BookLoad::LOADED);
    EXPECT_EQ(book.version, BOOK_VERSION);
    EXPECT_GE(book.positions, 10000);
    int stored = 0, ignored = 0;
    for (std::size_t i = 0; i < book.slots.size(); ++i) {
        stored += !book_slot_empty(book.slots[i]);
        ignored += book.ignored[i];
    }
    EXPECT_EQ(stored, book.positions);
    EXPECT_EQ(ignored, 0);
    const Position start = start_position();
    MoveList moves;
    generate_moves(start, START_SIDE, moves);
    BookRandom random;
    BookChoice choice;
    ASSERT_TRUE(book_probe(book, start, START_SIDE, moves, BOOK_MODE_BEST, random, choice));
    // The main line is grown first: the reply to the best move is stored too.
    EXPECT_GE(book_find(book, moves.moves[choice.move_index], START_SIDE ^ 1), 0);
}

}  // namespace
