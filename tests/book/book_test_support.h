#pragma once
// Helpers of the book tests: a temporary folder and a log of its own, books
// written from records or from raw slots, and positions from FEN.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "board/fen.h"
#include "board/movegen.h"
#include "book/book.h"
#include "book/book_format.h"
#include "book/book_writer.h"
#include "eval/weights.h"
#include "platform/log_sink.h"
#include "search/engine.h"

struct FenPosition {
    Position position;
    int side = WHITE;
};

inline FenPosition from_fen(const std::string &fen) {
    FenPosition f;
    EXPECT_EQ(fen_to_position(fen, f.position, f.side), 0) << fen;
    return f;
}

inline std::string slurp(const std::filesystem::path &path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline void put_bitboard(std::string &out, Bitboard b) {
    book_put_word(out, static_cast<std::uint32_t>(b));
    book_put_word(out, static_cast<std::uint32_t>(b >> 32));
}

// A book file built slot by slot, for layouts the writer would never make.
struct RawBook {
    std::string version = "3.00";
    std::int32_t positions = 0;
    std::int32_t probe_run = 1;
    std::vector<Bitboard> king_sets;
    std::vector<BookSlot> slots;

    std::string bytes() const {
        std::string out = version;
        out.resize(BOOK_VERSION_SIZE, '\0');
        book_put_word(out, static_cast<std::uint32_t>(positions));
        book_put_word(out, static_cast<std::uint32_t>(slots.size()));
        book_put_word(out, static_cast<std::uint32_t>(probe_run));
        book_put_word(out, static_cast<std::uint32_t>(king_sets.size()));
        for (Bitboard k : king_sets) put_bitboard(out, k);
        for (const BookSlot &s : slots) {
            book_put_word(out, s.info);
            put_bitboard(out, s.black);
            put_bitboard(out, s.white);
        }
        book_encode(out, BOOK_HEADER_SIZE);
        return out;
    }
};

inline BookSlot slot_for(const Position &p, int side, int best, int second, int value, int king_set = 0) {
    const BookInfo info{p.kings != 0, side, best, p.kings ? BOOK_NO_MOVE : second, king_set, value};
    return BookSlot{encode_book_info(info), p.black, p.white};
}

// Each test writes its files into a folder of its own and keeps the lines
// written to its sink.
class BookFiles : public ::testing::Test {
protected:
    std::filesystem::path folder;
    std::shared_ptr<std::string> log = std::make_shared<std::string>();

    void SetUp() override {
        const auto *info = ::testing::UnitTest::GetInstance()->current_test_info();
        folder = std::filesystem::temp_directory_path() /
                 ("tarnwick-book-" + std::to_string(::getpid()) + "-" + info->name());
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    LogSink sink() const {
        return [log = log](const std::string &line) { *log += line; };
    }
    std::string log_text() const { return *log; }

    std::string write_bytes(const std::string &bytes, const std::string &name = "Tarnwick.odb") const {
        const std::string path = (folder / name).string();
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    // A loaded book holding `records`.
    OpeningBook book_of(const std::vector<BookRecord> &records) const {
        OpeningBook book;
        EXPECT_EQ(read_book(make_book_image(records).bytes, "test.odb", book, sink()), BookLoad::LOADED);
        return book;
    }
};

inline BookRecord record(const Position &p, int side, int best, int second, int value) {
    BookRecord r;
    r.position = p;
    r.side = side;
    r.best = best;
    r.second = second;
    r.value = value;
    return r;
}

inline int move_index(const Position &p, int side, const Move &m) {
    MoveList list;
    generate_moves(p, side, list);
    for (int i = 0; i < list.count; ++i)
        if (list.moves[i] == m) return i;
    return -1;
}

// The shipped weights, read once and shared by every engine of the tests.
inline std::shared_ptr<const EvalWeights> shipped_weights() {
    static const std::shared_ptr<const EvalWeights> weights = [] {
        auto w = std::make_shared<EvalWeights>();
        std::string why;
        EXPECT_EQ(load_weights(TW_SHIPPED_WEIGHTS, *w, [&why](const std::string &line) { why += line; }), 0) << why;
        return w;
    }();
    return weights;
}

// A small engine: one search thread, a 1 MB table, the default book mode.
inline EngineConfig small_engine_config() {
    EngineConfig config;
    config.hash_mb = 1;
    config.threads = 1;
    config.created_threads = 1;
    config.weights = shipped_weights();
    return config;
}

// A search to a fixed depth, with or without the engine's book.
inline SearchTask depth_task(const Position &p, int side, int depth, bool book) {
    SearchTask task;
    task.position = p;
    task.side = static_cast<Colour>(side);
    task.limits.time_per_move = 1e9;
    task.limits.depth = depth;
    task.limits.analysis = true;
    task.limits.book = book;
    return task;
}
