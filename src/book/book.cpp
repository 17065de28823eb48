/*
 * Turns a book file into an in-memory hash table and looks positions up in it. load_book reads the
 * bytes and hands them to read_book, which checks the header, decodes the rest, fills king sets
 * and then slots, and runs check_slots before setting loaded. Slots that fail are flagged in
 * ignored rather than removed, and book_find steps over them. The position hash, slot count and
 * probe run together decide where a position is sought, so they must match those the file was
 * built with.
 */
#include "book/book.h"

#include <cstring>
#include <unistd.h>

#include "board/movegen.h"
#include "book/book_hash.h"
#include "platform/regular_file.h"

namespace {

constexpr int MAX_LOGGED_BAD_SLOTS = 10;

// The sum is done in 64 bits, so counts from a damaged header cannot overflow it; 1000 slots and
// 10 king sets need exactly 32 + 80 + 20000 = 20112 bytes. Keeping l <= n stops a probe run from
// visiting a slot twice.
bool header_fits(std::size_t size, std::int64_t n, std::int64_t l, std::int64_t k) {
    if (n <= 0 || l < 1 || l > n || k < 0 || k > BOOK_MAX_KING_SETS) return false;
    const std::int64_t needed = static_cast<std::int64_t>(BOOK_HEADER_SIZE) + k * 8 + n * 20;
    return needed == static_cast<std::int64_t>(size);
}

Bitboard read_bitboard(const std::string &bytes, std::size_t offset) {
    return book_word(bytes, offset) | (static_cast<Bitboard>(book_word(bytes, offset + 4)) << 32);
}

// Why a stored position cannot be used, or nullptr.
const char *slot_fault(const OpeningBook &book, const BookSlot &s) {
    const BookInfo info = decode_book_info(s.info);
    // Must come before book_slot_position, which leaves kings empty for an index out of range and
    // would hide the real reason.
    if (info.has_kings && info.king_set >= static_cast<int>(book.king_sets.size())) return "king set out of range";
    const Position p = book_slot_position(book, s);
    if ((p.black & p.white) || (p.kings & ~(p.black | p.white)) || !is_legal_position(p)) return "illegal position";
    if (info.has_kings && p.kings == 0) return "empty king set";
    // Stored moves are indexes in generator order, so the list is rebuilt to test them. With no
    // legal moves count is 0 and even best 0 is refused.
    MoveList moves;
    const int count = generate_moves(p, info.side, moves);
    if (info.best >= count) return "best move index out of range";
    if (info.second != BOOK_NO_MOVE && info.second >= count) return "second move index out of range";
    return nullptr;
}

void check_slots(OpeningBook &book, const LogSink &log) {
    int bad = 0;
    for (std::size_t i = 0; i < book.slots.size(); ++i) {
        if (book_slot_empty(book.slots[i])) continue;
        const char *fault = slot_fault(book, book.slots[i]);
        if (!fault) continue;
        book.ignored[i] = 1;
        if (++bad <= MAX_LOGGED_BAD_SLOTS)
            log_to(log, "%s: position in slot %zu ignored: %s\n", book.file_name.c_str(), i, fault);
    }
    if (bad > MAX_LOGGED_BAD_SLOTS) log_to(log, "%s: %d damaged positions ignored\n", book.file_name.c_str(), bad);
}

}  // namespace

Position book_slot_position(const OpeningBook &book, const BookSlot &s) {
    Position p;
    p.black = s.black;
    p.white = s.white;
    const BookInfo info = decode_book_info(s.info);
    if (info.has_kings && info.king_set < static_cast<int>(book.king_sets.size())) p.kings = book.king_sets[info.king_set];
    return p;
}

BookLoad read_book(const std::string &raw, const std::string &name, OpeningBook &book, const LogSink &log) {
    book = OpeningBook{};
    book.file_name = name;
    if (raw.size() < BOOK_HEADER_SIZE) {
        log_to(log, "%s: file too short, book not loaded\n", name.c_str());
        return BookLoad::DAMAGED;
    }
    // Five bytes take in the terminator after 3.00, so a header starting with 2.99 sorts below and
    // is refused, while 3.01 passes.
    if (std::memcmp(raw.data(), BOOK_VERSION, 5) < 0) {
        log_to(log, "Old version of Tarnwick.odb incompatible with this engine\n");
        return BookLoad::OLD_VERSION;
    }
    const auto n = static_cast<std::int32_t>(book_word(raw, 20));
    const auto l = static_cast<std::int32_t>(book_word(raw, 24));
    const auto k = static_cast<std::int32_t>(book_word(raw, 28));
    if (!header_fits(raw.size(), n, l, k)) {
        log_to(log, "%s: header counts do not fit the file size, book not loaded\n", name.c_str());
        return BookLoad::DAMAGED;
    }
    book.version.assign(raw.data(), strnlen(raw.data(), BOOK_VERSION_SIZE));
    book.positions = static_cast<std::int32_t>(book_word(raw, 16));
    book.slot_count = n;
    book.probe_run = l;
    // The header is stored plain, which is why its counts could be read above; decoding starts
    // after it, on a copy because raw is const.
    std::string bytes = raw;
    book_decode(bytes, BOOK_HEADER_SIZE);
    std::size_t at = BOOK_HEADER_SIZE;
    for (int i = 0; i < k; ++i, at += BOOK_KING_SET_SIZE) book.king_sets.push_back(read_bitboard(bytes, at));
    book.slots.resize(static_cast<std::size_t>(n));
    for (BookSlot &s : book.slots) {
        s.info = book_word(bytes, at);
        s.black = read_bitboard(bytes, at + 4);
        s.white = read_bitboard(bytes, at + 12);
        at += BOOK_SLOT_SIZE;
    }
    book.ignored.assign(book.slots.size(), 0);
    book.scratch.assign(book.slots.size(), BookScratch{});
    check_slots(book, log);
    log_to(log, "Loading open book file %s, version %s, %d positions read\n", name.c_str(), book.version.c_str(),
           book.positions);
    book.loaded = true;
    return BookLoad::LOADED;
}

BookLoad load_book(const std::string &path, OpeningBook &book, const LogSink &log, std::string *why) {
    book = OpeningBook{};
    std::string reason;
    std::uint64_t size = 0;
    const int fd = open_regular_file(path, reason, &size);
    if (fd < 0) {
        if (why) *why = reason;
        return BookLoad::MISSING;
    }
    // Read the rest only when the header's counts give the file's size, so
    // that a damaged header never makes us allocate or read more than is there.
    std::string raw;
    bool ok = read_some(fd, BOOK_HEADER_SIZE, raw);
    if (ok && raw.size() == BOOK_HEADER_SIZE &&
        header_fits(static_cast<std::size_t>(size), static_cast<std::int32_t>(book_word(raw, 20)),
                    static_cast<std::int32_t>(book_word(raw, 24)), static_cast<std::int32_t>(book_word(raw, 28))))
        ok = read_some(fd, static_cast<std::size_t>(size) - BOOK_HEADER_SIZE, raw);
    ::close(fd);
    if (!ok) {
        if (why) *why = "cannot be read";
        return BookLoad::MISSING;
    }
    // If only the header was read, raw has 32 bytes while even one slot needs 52, so read_book
    // refuses it and logs the reason.
    return read_book(raw, path, book, log);
}

int book_find(const OpeningBook &book, const Position &p, int side) {
    if (!book.loaded || book.slot_count <= 0) return -1;
    const auto n = static_cast<std::uint32_t>(book.slot_count);
    const std::uint32_t start = book_position_hash(p, side) % n;
    const bool kings = p.kings != 0;
    for (std::uint32_t i = 0; i < static_cast<std::uint32_t>(book.probe_run); ++i) {
        // Probing wraps: with n 10, start 8 and a run of 4, the slots are 8, 9, 0, 1. Both terms
        // are below n, itself under 2^31, so the unsigned sum cannot overflow.
        const std::uint32_t at = (start + i) % n;
        const BookSlot &s = book.slots[at];
        // An empty slot ends the search, whereas an ignored one is passed over, so that entries
        // further along the run stay reachable.
        if (book_slot_empty(s)) return -1;
        if (book.ignored[at] || s.black != p.black || s.white != p.white) continue;
        const BookInfo info = decode_book_info(s.info);
        if (info.side != side || info.has_kings != kings) continue;
        // Slots whose king set index is out of range were flagged as ignored at load and skipped
        // above, so the index is valid here.
        if (kings && book.king_sets[static_cast<std::size_t>(info.king_set)] != p.kings) continue;
        return static_cast<int>(at);
    }
    return -1;
}
