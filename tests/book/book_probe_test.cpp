/*
 * Checks how a position's book answer is chosen, first on hand-made books and then through the
 * engine. A Root collects records for a position and its successors; book_entries follows each
 * move's line through the book, sorts the moves and marks candidates, and book_probe draws one of
 * these at random. Values are seen from Black, so Black's list runs from high to low and White's
 * from low to high, after the stored best and second moves. The engine adds a book mode, search
 * tasks that can keep the book out, and a log.
 */
#include "book_test_support.h"

#include <algorithm>
#include <set>

#include "board/move_text.h"
#include "book/book_probe.h"
#include "search/engine.h"

namespace {

const char *const START = "W:W31,32,33,34,35,36,37,38,39,40,41,42,43,44,45,46,47,48,49,50:B1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20";
const char *const AFTER_32_28 = "B:W28,31,33,34,35,36,37,38,39,40,41,42,43,44,45,46,47,48,49,50:B1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20";

// A root and its moves; successors are stored with the given values.
struct Root {
    FenPosition f;
    MoveList moves;
    std::vector<BookRecord> records;

    // store and successor take move numbers from this list, so it has to be generated before
    // either is called.
    explicit Root(const char *fen) : f(from_fen(fen)) { generate_moves(f.position, f.side, moves); }
    void store(int best, int second, int value) { records.push_back(record(f.position, f.side, best, second, value)); }
    // The stored position is the one after the move, with the other side to move. Its own best is
    // move 0, and 127 stands for no second move.
    void successor(int move, int value) { records.push_back(record(moves.moves[move], f.side ^ 1, 0, 127, value)); }
    std::string text(int move) const {
        char out[32];
        return move_text(f.position, moves.moves[move], out);
    }
};

std::vector<int> order_of(const std::vector<BookEntry> &entries) {
    std::vector<int> order;
    for (const BookEntry &e : entries) order.push_back(e.index);
    return order;
}

std::set<int> candidates_of(const std::vector<BookEntry> &entries) {
    std::set<int> c;
    for (const BookEntry &e : entries)
        if (e.chosen) c.insert(e.index);
    return c;
}

using BookProbe = BookFiles;

// Black to move; the best move's line ends at 20, successors at 20, 8 below and 11 below.
TEST_F(BookProbe, CandidatesByMode) {
    Root r(AFTER_32_28);
    ASSERT_GE(r.moves.count, 6);
    // The root's own value differs from every successor's, so a value taken from the root instead
    // of the line would show.
    r.store(0, 127, 0);
    r.successor(0, 20);
    r.successor(1, 12);
    r.successor(2, 9);
    r.successor(3, 20);
    OpeningBook book = book_of(r.records);
    struct Case {
        int mode;
        std::set<int> candidates;
        std::string text;  // with the first candidate played
    };
    // Mode 1 takes moves within 10 of the first entry's value: 12 is in, 9 is out. In mode 2 only
    // the two moves at 20 qualify, in mode 3 the first alone. In the text the brackets hold value
    // and line length, and a star marks a candidate.
    const Case cases[] = {
        {1, {0, 1, 3}, r.text(0) + "(20/1)*  " + r.text(3) + "(20/1)*  " + r.text(1) + "(12/1)*  " + r.text(2) + "(9/1)?"},
        {2, {0, 3}, r.text(0) + "(20/1)*  " + r.text(3) + "(20/1)*  " + r.text(1) + "(12/1)?  " + r.text(2) + "(9/1)?"},
        {3, {0}, r.text(0) + "(20/1)*  " + r.text(3) + "(20/1)?  " + r.text(1) + "(12/1)?  " + r.text(2) + "(9/1)?"},
    };
    for (const Case &c : cases) {
        const std::vector<BookEntry> entries = book_entries(book, r.f.position, r.f.side, r.moves, c.mode);
        ASSERT_EQ(static_cast<int>(entries.size()), r.moves.count);
        const std::vector<int> order = order_of(entries);
        EXPECT_EQ(std::vector<int>(order.begin(), order.begin() + 4), (std::vector<int>{0, 3, 1, 2})) << c.mode;
        // Moves that lead out of the book come last, with a value worse for Black than any stored
        // one.
        for (std::size_t i = 4; i < entries.size(); ++i) {
            EXPECT_FALSE(entries[i].in_book);
            EXPECT_EQ(entries[i].value, -4001);
        }
        EXPECT_EQ(candidates_of(entries), c.candidates) << c.mode;
        EXPECT_EQ(book_text(r.f.position, r.moves, entries, 0), c.text);
        // The random pick stays among the candidates and reaches each of them.
        BookRandom random;
        book_random_seed(random, 1234);
        std::set<int> picked;
        // With a fixed seed the 200 draws repeat exactly, so the result does not change from run
        // to run.
        for (int i = 0; i < 200; ++i) {
            BookChoice choice;
            ASSERT_TRUE(book_probe(book, r.f.position, r.f.side, r.moves, c.mode, random, choice));
            picked.insert(choice.move_index);
            EXPECT_EQ(choice.value, choice.move_index == 1 ? 12 : 20);
        }
        EXPECT_EQ(picked, c.candidates) << c.mode;
    }
}

TEST_F(BookProbe, LoneBestMoveIsPlayedInEveryMode) {
    Root r(START);
    // The position after move 4 is not stored, so the answer keeps the root's value -7 and a line
    // length of 0.
    r.store(4, 127, -7);
    OpeningBook book = book_of(r.records);
    for (int mode : {1, 2, 3}) {
        BookRandom random;
        BookChoice choice;
        ASSERT_TRUE(book_probe(book, r.f.position, r.f.side, r.moves, mode, random, choice));
        EXPECT_EQ(choice.move_index, 4);
        EXPECT_EQ(choice.value, -7);
        EXPECT_EQ(choice.text, r.text(4) + "(-7/0)*");
    }
    BookRandom random;
    BookChoice choice;
    const FenPosition other = from_fen(AFTER_32_28);
    MoveList moves;
    generate_moves(other.position, other.side, moves);
    EXPECT_FALSE(book_probe(book, other.position, other.side, moves, 3, random, choice));
}

TEST_F(BookProbe, WhiteToMoveSortsLowValuesFirst) {
    Root r(START);
    r.store(0, 1, 0);
    r.successor(2, 5);
    r.successor(3, -3);
    r.successor(4, 10);
    r.successor(5, -3);
    OpeningBook book = book_of(r.records);
    const std::vector<BookEntry> entries = book_entries(book, r.f.position, r.f.side, r.moves, 1);
    const std::vector<int> order = order_of(entries);
    // The stored best and second moves lead although -3 is better for White. The rest rise in
    // value, -3, -3, 5, 10, and the equal moves 3 and 5 keep their list order.
    EXPECT_EQ(std::vector<int>(order.begin(), order.begin() + 6), (std::vector<int>{0, 1, 3, 5, 2, 4}));
    EXPECT_EQ(entries[0].value, 0);  // best and second without book successors keep the root's value
    EXPECT_EQ(entries[1].value, 0);
    // The sign of the value for unknown moves follows the side to move: for White 4001 is the
    // worst.
    EXPECT_EQ(entries.back().value, 4001);
    // Within 10 of the first entry's 0: -3, -3 and 5; 10 is too.
    EXPECT_EQ(candidates_of(entries), (std::set<int>{0, 1, 2, 3, 4, 5}));
}

TEST_F(BookProbe, LineValueFollowsStoredBestMovesToTheEndOfTheLine) {
    Root r(START);
    r.store(0, 127, 0);
    const Position after0 = r.moves.moves[0];
    MoveList replies;
    generate_moves(after0, BLACK, replies);
    // Best move 2 of this record leads to the next record, whose move 0 leaves the book. The line
    // thus ends at -33 after two stored positions, not at 0 or 4.
    r.records.push_back(record(after0, BLACK, 2, 127, 4));
    r.records.push_back(record(replies.moves[2], WHITE, 0, 127, -33));
    OpeningBook book = book_of(r.records);
    const std::vector<BookEntry> entries = book_entries(book, r.f.position, r.f.side, r.moves, 3);
    EXPECT_EQ(entries[0].index, 0);
    EXPECT_EQ(entries[0].value, -33);
    EXPECT_EQ(entries[0].length, 2);
}

TEST_F(BookProbe, LineThatReturnsToItsStartEnds) {
    // Kings walking back and forth: 45-40 (white), 6-11 (black), 40-45, 11-6, ...
    const FenPosition a = from_fen("W:WK45:BK6");
    // A king stands in both the kings and its colour's set, so both are changed; the move is made
    // by hand, independent of the move generator.
    auto step = [](const Position &p, int side, int from, int to) {
        Position q = p;
        q.kings = (q.kings & ~square_number_bit(from)) | square_number_bit(to);
        colour_set(q, side) = (colour_set(q, side) & ~square_number_bit(from)) | square_number_bit(to);
        return q;
    };
    const Position b = step(a.position, WHITE, 45, 40), c = step(b, BLACK, 6, 11), d = step(c, WHITE, 40, 45);
    // Each record's best move is looked up by the position it leads to, and the values 1 to 4 tell
    // which record a line ended on.
    std::vector<BookRecord> records = {
        record(a.position, WHITE, move_index(a.position, WHITE, b), 127, 1),
        record(b, BLACK, move_index(b, BLACK, c), 127, 2),
        record(c, WHITE, move_index(c, WHITE, d), 127, 3),
        record(d, BLACK, move_index(d, BLACK, a.position), 127, 4),
    };
    for (const BookRecord &rec : records) ASSERT_GE(rec.best, 0);
    OpeningBook book = book_of(records);
    MoveList moves;
    generate_moves(a.position, WHITE, moves);
    const std::vector<BookEntry> entries = book_entries(book, a.position, WHITE, moves, 3);
    ASSERT_FALSE(entries.empty());
    EXPECT_TRUE(entries[0].in_book);
    // b -> c -> d -> a (not yet marked, value 1) -> b (marked while open: 2, length 0).
    EXPECT_EQ(entries[0].value, 2);
    // Each move that lands on a stored position counts: a-b, b-c, c-d, d-a and a-b again.
    EXPECT_EQ(entries[0].length, 5);
}

using EngineBook = BookFiles;

TEST_F(EngineBook, BookMoveFollowsTheBookMode) {
    Root r(START);
    r.store(6, 127, 11);
    const std::string path = write_bytes(make_book_image(r.records).bytes);
    const std::string expected_text = r.text(6) + "(11/0)*";
    Engine engine(small_engine_config());
    Engine without_book(small_engine_config());
    Move best;
    int score = 0;
    std::string text;
    const auto answers = [&](Engine &e) { return e.book_answer(r.f.position, static_cast<Colour>(r.f.side), r.moves, &best, &score, &text); };
    const SearchTask with_book = depth_task(r.f.position, r.f.side, 2, true);

    EXPECT_EQ(engine.book_mode(), 3);  // the default: best moves
    EXPECT_FALSE(answers(engine));     // not loaded yet
    ASSERT_EQ(engine.load_book(path), BookLoad::LOADED);
    EXPECT_TRUE(engine.book_loaded());
    EXPECT_FALSE(without_book.book_loaded());  // the book belongs to one engine
    EXPECT_FALSE(answers(without_book));
    EXPECT_EQ(without_book.search(with_book).source, ResultSource::SEARCH);

    // Mode 0 silences the book without unloading it.
    engine.set_book_mode(0);
    EXPECT_FALSE(answers(engine));
    EXPECT_EQ(engine.search(with_book).source, ResultSource::SEARCH);
    engine.set_book_mode(3);
    ASSERT_TRUE(answers(engine));
    EXPECT_EQ(best, r.moves.moves[6]);
    EXPECT_EQ(score, 11);
    EXPECT_EQ(text, expected_text);

    // The search plays the book move unless the task keeps the book out.
    const SearchResult played = engine.search(with_book);
    EXPECT_EQ(played.source, ResultSource::BOOK);
    EXPECT_EQ(played.best, r.moves.moves[6]);
    EXPECT_EQ(played.score, 11);
    EXPECT_EQ(played.answer_text, expected_text);
    EXPECT_EQ(engine.search(depth_task(r.f.position, r.f.side, 2, false)).source, ResultSource::SEARCH);

    engine.unload_book();
    EXPECT_FALSE(engine.book_loaded());
    EXPECT_FALSE(answers(engine));
    // The book is loaded again first, so that the failed load has one to drop; the old book must
    // not go on answering.
    ASSERT_EQ(engine.load_book(path), BookLoad::LOADED);
    EXPECT_EQ(engine.load_book((folder / "missing.odb").string()), BookLoad::MISSING);
    EXPECT_FALSE(engine.book_loaded());
    EXPECT_FALSE(answers(engine));
    EXPECT_EQ(engine.search(with_book).source, ResultSource::SEARCH);
}

// The engine's book lines go to the log its owner gave it, not elsewhere:
// a book that loads says so, a damaged one says why it was refused.
TEST_F(EngineBook, ReaderLinesGoToTheEnginesLog) {
    Root r(START);
    r.store(0, 127, 0);
    const std::string bytes = make_book_image(r.records).bytes;
    const std::string good = write_bytes(bytes);
    // Another file name, so the good file survives for the later load.
    const std::string short_file = write_bytes(bytes.substr(0, 20), "short.odb");
    EngineConfig config = small_engine_config();
    config.log = sink();
    // The log is set before the configuration is moved into the engine; config is not used after
    // that.
    Engine engine(std::move(config));
    ASSERT_EQ(engine.load_book(good), BookLoad::LOADED);
    EXPECT_EQ(log_text(), "Loading open book file " + good + ", version " + BOOK_VERSION + ", 1 positions read\n");
    EXPECT_EQ(engine.load_book(short_file), BookLoad::DAMAGED);
    EXPECT_FALSE(engine.book_loaded());
    // Everything after the first newline is the second message alone.
    EXPECT_EQ(log_text().substr(log_text().find('\n') + 1), short_file + ": file too short, book not loaded\n");

    Engine silent(small_engine_config());  // no log: the same results, no lines
    EXPECT_EQ(silent.load_book(short_file), BookLoad::DAMAGED);
    EXPECT_EQ(silent.load_book(good), BookLoad::LOADED);
    const std::string lines = log_text();
    // Still the two lines of the first engine: the silent one wrote nothing.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), 2);
}

}  // namespace
