/*
 * Grows small opening books from the starting position and checks the records, the shared jobs,
 * the journal and the written image. Most tests swap the engine for a cheap deterministic value,
 * so the right best and second moves can be worked out again from the move list. Growth sends
 * batches of queries to its values function, may pass what was found to its record function, and
 * stops with the records it has when a batch comes back empty. The journal carries the values of a
 * stopped build into the next one through the known list.
 */
#include "book_test_support.h"

#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <set>
#include <tuple>
#include <utility>

#include "bookbuilder/book_builder.h"
#include "book/book_hash.h"
#include "bookbuilder/book_jobs.h"
#include "bookbuilder/book_journal.h"

namespace {

// Material plus a little noise that depends on the whole position, so that
// moves differ in value without any search.
int fake_value(const Position &p, int side) {
    // Counted from Black's side whoever is to move; kings weigh the same as men because the colour
    // sets include both.
    const int material = 100 * (std::popcount(p.black) - std::popcount(p.white));
    // The remainder runs from 0 to 30, so the noise stays within -15 to 15: a lead of one black
    // man gives 85 to 115, and noise cannot outweigh a man.
    return material + static_cast<int>(book_position_hash(p, side) % 31) - 15;
}

using Key = std::tuple<Bitboard, Bitboard, Bitboard, int>;
Key key_of(const Position &p, int side) { return {p.black, p.white, p.kings, side}; }

using BookBuilder = BookFiles;

TEST_F(BookBuilder, GrownBookStoresBestAndSecondMovesAndReadsBack) {
    const Position start = start_position();
    BookGrowth g;
    g.positions = 120;
    g.values = one_at_a_time(fake_value);
    int calls = 0;
    g.progress = [&calls](int stored) { EXPECT_EQ(stored, ++calls); };
    const std::vector<BookRecord> records = grow_book(g, start, START_SIDE);
    ASSERT_EQ(records.size(), 120U);
    EXPECT_EQ(calls, 120);
    EXPECT_EQ(records[0].position, start);

    std::set<Key> stored;
    for (const BookRecord &r : records) EXPECT_TRUE(stored.insert(key_of(r.position, r.side)).second);
    for (const BookRecord &r : records) {
        MoveList moves;
        const int n = generate_moves(r.position, r.side, moves);
        ASSERT_GT(n, 0);
        // Values are seen from Black, so White wants the lowest. With the sign, both sides look
        // for a maximum: for White, -30 and 10 become 30 and -10, and -30 wins.
        const int sign = r.side == BLACK ? 1 : -1;
        ASSERT_LT(r.best, n);
        // The stored value is that of the position after the best move, with the other side to
        // move, not of the recorded position itself.
        EXPECT_EQ(r.value, fake_value(moves.moves[r.best], r.side ^ 1));
        for (int i = 0; i < n; ++i) EXPECT_GE(sign * r.value, sign * fake_value(moves.moves[i], r.side ^ 1));
        if (n == 1) {
            EXPECT_EQ(r.second, BOOK_NO_MOVE);
            continue;
        }
        ASSERT_LT(r.second, n);
        ASSERT_NE(r.second, r.best);
        const int second = fake_value(moves.moves[r.second], r.side ^ 1);
        for (int i = 0; i < n; ++i)
            if (i != r.best) {
                EXPECT_GE(sign * second, sign * fake_value(moves.moves[i], r.side ^ 1));
            }
    }
    // The main line is grown first: the root's best reply is in the book.
    MoveList root_moves;
    generate_moves(start, START_SIDE, root_moves);
    EXPECT_TRUE(stored.count(key_of(root_moves.moves[records[0].best], START_SIDE ^ 1)));

    const OpeningBook book = book_of(records);
    EXPECT_EQ(book.positions, 120);
    for (const BookRecord &r : records) {
        const int slot = book_find(book, r.position, r.side);
        ASSERT_GE(slot, 0);
        const BookInfo info = decode_book_info(book.slots[slot].info);
        EXPECT_EQ(info.best, r.best);
        EXPECT_EQ(info.second, r.second);
        EXPECT_EQ(info.value, r.value);
    }
    // Successors that were not grown are not found.
    int absent = 0;
    // A successor that is a record itself is skipped; the lookup of the others must be negative.
    // One reached from two records counts twice.
    for (const BookRecord &r : records) {
        MoveList moves;
        generate_moves(r.position, r.side, moves);
        for (int i = 0; i < moves.count; ++i) {
            if (stored.count(key_of(moves.moves[i], r.side ^ 1))) continue;
            ++absent;
            EXPECT_LT(book_find(book, moves.moves[i], r.side ^ 1), 0);
        }
    }
    EXPECT_GT(absent, 100);
}

bool same_records(const std::vector<BookRecord> &a, const std::vector<BookRecord> &b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (!(a[i].position == b[i].position) || a[i].side != b[i].side || a[i].best != b[i].best ||
            a[i].second != b[i].second || a[i].value != b[i].value)
            return false;
    return true;
}

// The order in which three jobs finish their searches must not show in the book: moves, values and
// sequence all match a build without jobs.
TEST_F(BookBuilder, JobsGrowTheSameBook) {
    BookGrowth g;
    g.positions = 60;
    g.values = one_at_a_time(fake_value);
    const std::vector<BookRecord> alone = grow_book(g, start_position(), START_SIDE);
    BookJobs jobs;
    ASSERT_TRUE(start_book_jobs(3, [] { return BookValueFunction(fake_value); }, jobs));
    g.values = book_jobs_values(jobs);
    const std::vector<BookRecord> shared = grow_book(g, start_position(), START_SIDE);
    // The jobs end only after the growth that asks them for values; true means none of them
    // failed.
    EXPECT_TRUE(stop_book_jobs(jobs));
    EXPECT_TRUE(same_records(alone, shared));
}

// A job that cannot start, or whose search fails, stops the growth and is
// reported when the jobs end; what was grown before a failure is kept.
TEST_F(BookBuilder, FailedJobStopsTheGrowth) {
    struct Case {
        const char *name;
        std::function<BookValueFunction()> make_value;
        bool starts;
        std::size_t at_most;  // records grown
    };
    const auto fails_later = [] {
        // The counter is shared by copies of the function, while each call of fails_later starts a
        // new one. Two jobs therefore give at most 40 values before both throw, each on its 21st
        // call.
        auto calls = std::make_shared<int>(0);
        return BookValueFunction([calls](const Position &p, int side) {
            if (++*calls > 20) throw std::runtime_error("search failed");
            return fake_value(p, side);
        });
    };
    int made = 0;
    // The first call gives a working function and the second an empty one, so the start must fail
    // although one job could run.
    const auto second_missing = [&made] { return ++made == 2 ? BookValueFunction() : BookValueFunction(fake_value); };
    const Case cases[] = {
        {"no value function", [] { return BookValueFunction(); }, false, 0},
        {"second job missing", second_missing, false, 0},
        {"throws on making", []() -> BookValueFunction { throw std::runtime_error("no engine"); }, false, 0},
        {"throws while searching", fails_later, true, 10},
    };
    for (const Case &c : cases) {
        BookJobs jobs;
        EXPECT_EQ(start_book_jobs(2, c.make_value, jobs), c.starts) << c.name;
        BookGrowth g;
        g.positions = 60;
        g.values = book_jobs_values(jobs);
        const std::vector<BookRecord> records = grow_book(g, start_position(), START_SIDE);
        EXPECT_LE(records.size(), c.at_most) << c.name;
        // Both directions matter: no records without a start, and at least one record kept when a
        // search fails later.
        EXPECT_EQ(records.empty(), !c.starts) << c.name;
        EXPECT_FALSE(stop_book_jobs(jobs)) << c.name;
    }
}

// The builder's value is the engine's own search, never its book (which
// here would give every root an absurd value).
TEST_F(BookBuilder, EngineValueSearchesPastTheEngineBook) {
    const Position start = start_position();
    MoveList moves;
    generate_moves(start, START_SIDE, moves);
    const Position after = moves.moves[0];
    // Both positions get 1234, a score the depth 3 searches below stay under, so a book answer
    // cannot be mistaken for a search.
    const std::string path = write_bytes(
        make_book_image({record(start, START_SIDE, 0, 127, 1234), record(after, START_SIDE ^ 1, 0, 127, 1234)}).bytes);
    Engine engine(small_engine_config());
    ASSERT_EQ(engine.load_book(path), BookLoad::LOADED);
    // Shows that the book does answer when the task lets it; otherwise the comparisons below would
    // prove nothing.
    ASSERT_EQ(engine.search(depth_task(start, START_SIDE, 3, true)).score, 1234);
    engine.clear_table();

    Engine fresh(small_engine_config());
    const BookValueFunction value = engine_book_value(engine, 3, 0);
    for (const auto &[p, side] : {std::pair{start, START_SIDE}, std::pair{after, START_SIDE ^ 1}}) {
        const SearchResult searched = fresh.search(depth_task(p, side, 3, false));
        ASSERT_EQ(searched.source, ResultSource::SEARCH);
        ASSERT_EQ(searched.last.depth, 3);
        EXPECT_EQ(value(p, side), searched.score);
        EXPECT_LT(std::abs(searched.score), 1234);
    }
    // A time per move instead of a depth also searches.
    EXPECT_LT(std::abs(engine_book_value(engine, 0, 0.05)(start, START_SIDE)), 1234);
}

// Each value is searched from an empty table: searching the same position
// again after others costs as many nodes as the first time.
TEST_F(BookBuilder, EngineValueDependsOnThePositionAlone) {
    const Position start = start_position();
    MoveList moves;
    generate_moves(start, START_SIDE, moves);
    Engine engine(small_engine_config());
    const BookValueFunction value = engine_book_value(engine, 5, 0);
    const int first = value(moves.moves[3], START_SIDE ^ 1);
    // This is the count for the latest search alone; a running total could not match after two
    // more searches.
    const std::uint64_t nodes = engine.nodes();
    // The value is dropped: the call is there to leave other entries in the table, which could
    // change the node count of the repeat if they were used.
    value(moves.moves[4], START_SIDE ^ 1);
    EXPECT_EQ(value(moves.moves[3], START_SIDE ^ 1), first);
    EXPECT_EQ(engine.nodes(), nodes);
}

// A build that stops half-way and starts again with its journal grows the
// book an uninterrupted build grows, and searches no value twice.
TEST_F(BookBuilder, StoppedBuildContinuesFromItsJournal) {
    int searches = 0;
    // Counts by reference, so the builds share one counter, and it is set to zero before each
    // later one.
    const auto counted = [&searches](const Position &p, int side) {
        ++searches;
        return fake_value(p, side);
    };
    BookGrowth whole;
    whole.positions = 80;
    whole.values = one_at_a_time(counted);
    const std::vector<BookRecord> expected = grow_book(whole, start_position(), START_SIDE);
    const int all_searches = searches;

    const std::string path = (folder / "values.txt").string();
    const std::string header = "depth 5, table 16 MB";
    std::string error;
    BookJournal journal;
    std::vector<BookValue> known;
    ASSERT_TRUE(open_book_journal(path, header, known, journal, error)) << error;
    EXPECT_TRUE(known.empty());
    BookGrowth first = whole;
    int batches = 0;
    // Twelve batches are answered; the thirteenth and later ones come back empty, which ends the
    // growth with the records made so far.
    first.values = [&](const std::vector<BookQuery> &queries) {
        return ++batches > 12 ? std::vector<int>{} : one_at_a_time(counted)(queries);  // stopped here
    };
    first.record = [&journal](const std::vector<BookValue> &found) { return append_book_values(journal, found); };
    searches = 0;
    EXPECT_LT(grow_book(first, start_position(), START_SIDE).size(), expected.size());
    const int searched_before = searches;
    ASSERT_TRUE(close_book_journal(journal));
    // The stream is a temporary and closes at the end of the statement, so the half line is in the
    // file before the journal is opened again.
    std::ofstream(path, std::ios::app) << "0000000000000001 0000";  // killed while writing a line

    ASSERT_TRUE(open_book_journal(path, header, known, journal, error)) << error;
    EXPECT_EQ(static_cast<int>(known.size()), searched_before);
    BookGrowth again = whole;
    again.known = known;
    again.record = [&journal](const std::vector<BookValue> &found) { return append_book_values(journal, found); };
    searches = 0;
    EXPECT_TRUE(same_records(grow_book(again, start_position(), START_SIDE), expected));
    // The two parts add up to the uninterrupted build only if the second searched nothing already
    // known.
    EXPECT_EQ(searched_before + searches, all_searches);
    ASSERT_TRUE(close_book_journal(journal));

    // The journal now holds every value, the cut line gone.
    known.clear();
    ASSERT_TRUE(open_book_journal(path, header, known, journal, error)) << error;
    EXPECT_EQ(static_cast<int>(known.size()), all_searches);
    ASSERT_TRUE(close_book_journal(journal));
}

TEST_F(BookBuilder, JournalOfAnotherBuildOrDamagedIsRefused) {
    // Three 64-bit words for the position in hexadecimal, the side to move, then the value; here
    // one man each on different squares, side 1 and value -12.
    const std::string good_line = "0000000000000001 0000000000000002 0000000000000000 1 -12\n";
    struct Case {
        const char *name;
        std::string text;
        const char *error;  // "": accepted
    };
    const Case cases[] = {
        {"same build", "depth 5\n" + good_line, ""},
        {"another depth", "depth 6\n" + good_line, "another build"},
        {"damaged line", "depth 5\nnonsense\n" + good_line, "line 2"},
        {"men on one square", "depth 5\n0000000000000001 0000000000000001 0000000000000000 1 0\n", "line 2"},
        {"a side of 2", "depth 5\n0000000000000001 0000000000000002 0000000000000000 2 0\n", "line 2"},
        {"a header cut short", "dep", ""},
        {"a one-line file", "notes", "no journal"},
    };
    for (const Case &c : cases) {
        const std::string path = (folder / "journal.txt").string();
        std::ofstream(path, std::ios::binary | std::ios::trunc) << c.text;
        std::vector<BookValue> known;
        BookJournal journal;
        std::string error;
        const bool opened = open_book_journal(path, "depth 5", known, journal, error);
        // Closed before the file is read back, so that what was written is on disk; refused
        // journals pass through here too.
        close_book_journal(journal);
        EXPECT_EQ(opened, *c.error == 0) << c.name;
        if (*c.error) {
            EXPECT_NE(error.find(c.error), std::string::npos) << c.name << ": " << error;
            EXPECT_EQ(slurp(path), c.text) << c.name << ": a refused journal is left as it is";
        } else if (c.text.find('\n') == std::string::npos) {
            EXPECT_TRUE(known.empty()) << c.name;
            EXPECT_EQ(slurp(path), "depth 5\n") << c.name << ": started anew";
        } else {
            ASSERT_EQ(known.size(), 1U) << c.name;
            EXPECT_EQ(known[0].value, -12);
            EXPECT_EQ(known[0].query.side, 1);
        }
    }
    std::vector<BookValue> known;
    BookJournal journal;
    std::string error;
    EXPECT_FALSE(open_book_journal((folder / "no-such-folder" / "j.txt").string(), "depth 5", known, journal, error));
}

TEST_F(BookBuilder, WriterSkipsWhatTheFileCannotHold) {
    const FenPosition no_black = from_fen("W:W31,32:B");
    const Position start = start_position();
    const BookImage image = make_book_image({record(start, WHITE, 0, 1, 0), record(start, WHITE, 2, 3, 5),
                                             record(no_black.position, WHITE, 0, 127, 0)});
    EXPECT_EQ(image.positions, 1);
    // The two left out are the second record for the same position and side, and the position
    // without black men.
    EXPECT_EQ(image.skipped, 2);
    OpeningBook book;
    ASSERT_EQ(read_book(image.bytes, "w.odb", book, sink()), BookLoad::LOADED);
    EXPECT_EQ(decode_book_info(book.slots[book_find(book, start, WHITE)].info).best, 0);  // the first record wins
    const std::string path = (folder / "out.odb").string();
    ASSERT_TRUE(write_book_file(path, image));
    EXPECT_EQ(slurp(path), image.bytes);
    EXPECT_FALSE(write_book_file((folder / "no-such-folder" / "x.odb").string(), image));
}

}  // namespace
