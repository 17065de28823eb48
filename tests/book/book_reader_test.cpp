/*
 * Checks what can be looked up after a book image is read, using images made from records and
 * tables laid out slot by slot. A position's home slot is its hash modulo the table size; lookup
 * walks on from there, wrapping round at the end, until it meets an empty slot or has used up the
 * probe run. home_slot repeats that rule here so that tests can place positions themselves. A
 * header that does not fit the file refuses the whole book, while a bad position is dropped alone
 * and logged.
 */
#include "book_test_support.h"

#include "book/book_hash.h"

namespace {

const char *const START = "W:W31,32,33,34,35,36,37,38,39,40,41,42,43,44,45,46,47,48,49,50:B1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20";
const char *const AFTER_32_28 = "B:W28,31,33,34,35,36,37,38,39,40,41,42,43,44,45,46,47,48,49,50:B1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20";
// Three positions with the same pieces: kings on 46 and 5, kings on 33 and 5, no kings.
const char *const KINGS_A = "W:WK46,33,38:BK5,18";
const char *const KINGS_B = "W:W46,K33,38:BK5,18";
const char *const NO_KINGS = "W:W46,33,38:B5,18";

int home_slot(const FenPosition &f, int n) {
    // The remainder is taken unsigned: a hash of 2^31 or more could otherwise turn negative and
    // index before the table.
    return static_cast<int>(book_position_hash(f.position, f.side) % static_cast<std::uint32_t>(n));
}

using BookReader = BookFiles;

TEST_F(BookReader, WrittenPositionsReadBackAndOthersAreNotFound) {
    const FenPosition start = from_fen(START), after = from_fen(AFTER_32_28), kings = from_fen(KINGS_A);
    // 2047 and -2048 are the ends of the twelve-bit value. The position with kings has no second
    // move, since its info word has no room for one.
    const OpeningBook book = book_of({record(start.position, start.side, 3, 7, -12),
                                      record(after.position, after.side, 0, 127, 2047),
                                      record(kings.position, kings.side, 1, 127, -2048)});
    EXPECT_EQ(book.positions, 3);
    EXPECT_EQ(book.version, "3.00");
    struct Case {
        FenPosition f;
        int best, second, value;
    };
    for (const Case &c : {Case{start, 3, 7, -12}, Case{after, 0, 127, 2047}, Case{kings, 1, 127, -2048}}) {
        const int slot = book_find(book, c.f.position, c.f.side);
        ASSERT_GE(slot, 0);
        const BookInfo info = decode_book_info(book.slots[slot].info);
        EXPECT_EQ(info.best, c.best);
        EXPECT_EQ(info.second, c.second);
        EXPECT_EQ(info.value, c.value);
        // The kings are rebuilt too, so the comparison also covers the king set the slot points
        // to.
        EXPECT_EQ(book_slot_position(book, book.slots[slot]), c.f.position);
    }
    EXPECT_LT(book_find(book, start.position, BLACK), 0);  // same pieces, other side to move
    EXPECT_LT(book_find(book, from_fen("W:W31,32,33,34,35,36,37,38,39,40,41,42,43,44,45,46,47,48,49,50:B1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,24").position, WHITE), 0);
}

TEST_F(BookReader, KingsMatchOnlyTheirKingSet) {
    const FenPosition a = from_fen(KINGS_A), b = from_fen(KINGS_B), none = from_fen(NO_KINGS);
    // Guards the fixtures: with colour sets that differ, the misses below would say nothing about
    // kings.
    ASSERT_EQ(a.position.black, b.position.black);
    ASSERT_EQ(a.position.white, none.position.white);
    const OpeningBook only_a = book_of({record(a.position, a.side, 0, 127, 5)});
    EXPECT_GE(book_find(only_a, a.position, a.side), 0);
    EXPECT_LT(book_find(only_a, b.position, b.side), 0);
    EXPECT_LT(book_find(only_a, none.position, none.side), 0);
    const OpeningBook only_men = book_of({record(none.position, none.side, 0, 127, 5)});
    EXPECT_GE(book_find(only_men, none.position, none.side), 0);
    EXPECT_LT(book_find(only_men, a.position, a.side), 0);
}

// Position `f` stored one slot past its home slot, which holds `occupant` or stays empty.
RawBook displaced_book(const FenPosition &f, int n, int probe_run, const FenPosition *occupant) {
    RawBook raw;
    raw.positions = occupant ? 2 : 1;
    raw.probe_run = probe_run;
    // Slots start out empty. The table needs at least two, or home and the next slot would be the
    // same.
    raw.slots.resize(static_cast<std::size_t>(n));
    const int home = home_slot(f, n);
    raw.slots[(home + 1) % n] = slot_for(f.position, f.side, 0, 127, 0);
    if (occupant) raw.slots[home] = slot_for(occupant->position, occupant->side, 0, 127, 0);
    return raw;
}

TEST_F(BookReader, LookupStopsAtAnEmptySlotOrAfterTheProbeRun) {
    const FenPosition f = from_fen(START), other = from_fen(AFTER_32_28);
    // A table size where the home slot is the last one, so that the run wraps.
    int n = 3;
    while (home_slot(f, n) != n - 1 || home_slot(other, n) == n - 1) ++n;
    struct Case {
        bool occupied;
        int probe_run;
        bool found;
    };
    // An empty home slot ends the lookup although the position is one further on. With the home
    // slot taken, a run of 2 reaches it and a run of 1 does not.
    for (const Case &c : {Case{false, 2, false}, Case{true, 2, true}, Case{true, 1, false}}) {
        OpeningBook book;
        ASSERT_EQ(read_book(displaced_book(f, n, c.probe_run, c.occupied ? &other : nullptr).bytes(), "t", book, sink()),
                  BookLoad::LOADED);
        // Home is slot n - 1, so one further wraps to slot 0, and a hit must be exactly that slot.
        EXPECT_EQ(book_find(book, f.position, f.side) == 0, c.found) << c.occupied << " " << c.probe_run;
    }
}

TEST_F(BookReader, VersionCheck) {
    const FenPosition f = from_fen(START);
    struct Case {
        const char *version;
        BookLoad result;
    };
    // 3.00, 3.01 and 4.00 load, while 2.99 and a bare 3 count as old.
    for (const Case &c : {Case{"3.00", BookLoad::LOADED}, Case{"3.01", BookLoad::LOADED}, Case{"4.00", BookLoad::LOADED},
                          Case{"2.99", BookLoad::OLD_VERSION}, Case{"3", BookLoad::OLD_VERSION}}) {
        RawBook raw = displaced_book(f, 4, 4, nullptr);
        raw.version = c.version;
        OpeningBook book;
        EXPECT_EQ(load_book(write_bytes(raw.bytes()), book, sink()), c.result) << c.version;
        EXPECT_EQ(book.loaded, c.result == BookLoad::LOADED);
    }
    EXPECT_EQ(log_text().find("Loading open book file " + (folder / "Tarnwick.odb").string() + ", version 3.00, 1 positions read\n"), 0U);
    const std::string old = "Old version of Tarnwick.odb incompatible with this engine\n";
    const std::string log = log_text();
    const auto first = log.find(old);
    ASSERT_NE(first, std::string::npos);
    EXPECT_NE(log.find(old, first + 1), std::string::npos);  // once for each older file
}

TEST_F(BookReader, MissingFileLeavesTheBookUnloadedWithoutALogLine) {
    OpeningBook book;
    EXPECT_EQ(load_book((folder / "none.odb").string(), book, sink()), BookLoad::MISSING);
    EXPECT_FALSE(book.loaded);
    EXPECT_EQ(log_text(), "");
    // Lookup in a book that failed to load must simply miss.
    EXPECT_LT(book_find(book, from_fen(START).position, WHITE), 0);
}

TEST_F(BookReader, HeaderCountsThatDoNotFitTheFileAreRefused) {
    const FenPosition f = from_fen(START);
    const std::string good = displaced_book(f, 4, 4, nullptr).bytes();
    // Overwrites four bytes with a little-endian word: 5 becomes 05 00 00 00. The offsets used
    // below are 20 for the slot count, 24 for the probe run and 28 for the number of king sets.
    auto with_word = [&](std::size_t offset, std::uint32_t w) {
        std::string b = good;
        for (int i = 0; i < 4; ++i) b[offset + i] = static_cast<char>(w >> (8 * i));
        return b;
    };
    const std::string damaged[] = {
        good.substr(0, good.size() - 1),  // truncated
        good + '\0',                      // trailing bytes
        good.substr(0, 20),               // shorter than the header
        with_word(20, 5),                 // more slots than the file holds
        with_word(20, 0x7fffffff),
        with_word(20, 0x80000000),        // negative slot count
        with_word(24, 0),                 // no probe run
        with_word(24, 5),                 // longer than the table
        with_word(28, 1),                 // a king set the file does not hold
        with_word(28, 0xffffffff),
    };
    // Each image goes through both the reader and the file loader; the same book object must stay
    // unloaded.
    for (const std::string &bytes : damaged) {
        OpeningBook book;
        EXPECT_EQ(read_book(bytes, "bad.odb", book, sink()), BookLoad::DAMAGED);
        EXPECT_FALSE(book.loaded);
        EXPECT_LT(book_find(book, f.position, f.side), 0);
        EXPECT_EQ(load_book(write_bytes(bytes, "bad.odb"), book, sink()), BookLoad::DAMAGED);
        EXPECT_FALSE(book.loaded);
    }
    EXPECT_NE(log_text().find("bad.odb: header counts do not fit the file size, book not loaded\n"), std::string::npos);
    EXPECT_NE(log_text().find("bad.odb: file too short, book not loaded\n"), std::string::npos);
}

TEST_F(BookReader, DamagedPositionsAreIgnoredOneByOne) {
    const FenPosition good = from_fen(START), kings = from_fen(KINGS_A), after = from_fen(AFTER_32_28);
    MoveList moves;
    const int start_moves = generate_moves(good.position, good.side, moves);
    RawBook raw;
    raw.positions = 4;
    // A run as long as the table rules out the probe limit as the cause of a miss.
    raw.probe_run = 16;
    raw.king_sets = {kings.position.kings};
    raw.slots.resize(16);
    // Places a position where lookup expects it: from its home slot on, round the end, into the
    // first empty slot. Four positions in sixteen slots leave room, so the search ends.
    auto put = [&](const FenPosition &f, const BookSlot &s) {
        int at = home_slot(f, 16);
        while (!book_slot_empty(raw.slots[at])) at = (at + 1) % 16;
        raw.slots[at] = s;
    };
    // Uses the last legal move number, the highest the reader may accept. Placed first, this
    // position gets its home slot, and dropping the others cannot hide it.
    put(good, slot_for(good.position, good.side, start_moves - 1, 0, 3));
    put(kings, slot_for(kings.position, kings.side, 0, 127, 0, 1));             // king set 1 of 1
    put(after, slot_for(after.position, after.side, 0, start_moves + 40, 0));  // second move past the list
    Position illegal = good.position;
    illegal.white |= square_number_bit(3);  // a white man on its crowning row
    put(FenPosition{illegal, WHITE}, slot_for(illegal, WHITE, 0, 127, 0));
    OpeningBook book;
    ASSERT_EQ(read_book(raw.bytes(), "part.odb", book, sink()), BookLoad::LOADED);
    EXPECT_GE(book_find(book, good.position, good.side), 0);
    EXPECT_LT(book_find(book, kings.position, kings.side), 0);
    EXPECT_LT(book_find(book, after.position, after.side), 0);
    EXPECT_LT(book_find(book, illegal, WHITE), 0);
    const std::string log = log_text();
    EXPECT_NE(log.find("ignored: king set out of range\n"), std::string::npos);
    EXPECT_NE(log.find("ignored: second move index out of range\n"), std::string::npos);
    EXPECT_NE(log.find("ignored: illegal position\n"), std::string::npos);

    // Works because the loaded table keeps the slot numbers of the raw one. The best move is now
    // one past the last legal number, the smallest that must be dropped.
    raw.slots[static_cast<std::size_t>(book_find(book, good.position, good.side))] =
        slot_for(good.position, good.side, start_moves, 127, 3);  // best move past the list
    // A book still counts as loaded when not one of its positions is kept.
    ASSERT_EQ(read_book(raw.bytes(), "part.odb", book, sink()), BookLoad::LOADED);
    EXPECT_LT(book_find(book, good.position, good.side), 0);
    EXPECT_NE(log_text().find("ignored: best move index out of range\n"), std::string::npos);
}

}  // namespace
