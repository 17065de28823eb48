/*
 * Turns book records into the bytes of a hash table file and saves them. Records are filtered and
 * placed into slots in input order, while their king sets gather in a table that the slots refer
 * to by index. Header, king sets and slots are then written out in that order, and book_encode
 * runs last, when all bytes are in place.
 */
#include "book/book_writer.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <utility>

#include "book/book.h"
#include "book/book_hash.h"

namespace {

struct Placement {
    std::vector<BookSlot> slots;
    std::vector<Bitboard> king_sets;
    int stored = 0;
    int skipped = 0;
    // The longest run of slots tried for one record, counting the one it landed in; 1 means no
    // collision.
    int probe_run = 1;
};

// Reuses the index of a set already collected, even when the table is full; -1 means a new set no
// longer fits.
int king_set_index(Placement &pl, std::map<Bitboard, int> &index, Bitboard kings) {
    const auto it = index.find(kings);
    if (it != index.end()) return it->second;
    if (static_cast<int>(pl.king_sets.size()) >= BOOK_MAX_KING_SETS) return -1;
    pl.king_sets.push_back(kings);
    return index[kings] = static_cast<int>(pl.king_sets.size()) - 1;
}

void place(Placement &pl, const BookSlot &slot, const Position &p, int side) {
    const auto n = static_cast<std::uint32_t>(pl.slots.size());
    std::uint32_t at = book_position_hash(p, side) % n;
    int run = 1;
    // Ends only because a slot is always free: the table has more than twice as many slots as
    // records. With 7 slots, a hash of 13 starts at slot 6; if that is taken the search wraps to
    // slot 0 and the run is 2.
    while (!book_slot_empty(pl.slots[at])) {
        at = (at + 1) % n;
        ++run;
    }
    pl.slots[at] = slot;
    if (run > pl.probe_run) pl.probe_run = run;
}

void put_bitboard(std::string &out, Bitboard b) {
    book_put_word(out, static_cast<std::uint32_t>(b));
    book_put_word(out, static_cast<std::uint32_t>(b >> 32));
}

}  // namespace

int book_slot_count(int positions) { return 2 * positions + 1; }

BookImage make_book_image(const std::vector<BookRecord> &records) {
    Placement pl;
    pl.slots.resize(static_cast<std::size_t>(book_slot_count(static_cast<int>(records.size()))));
    std::map<Bitboard, int> king_index;
    std::set<std::pair<std::pair<Bitboard, Bitboard>, std::pair<Bitboard, int>>> seen;
    for (const BookRecord &r : records) {
        const Position &p = r.position;
        // Two records are duplicates when pieces, kings and side all match, whatever their moves
        // or values; the first one wins.
        const bool fresh = seen.insert({{p.black, p.white}, {p.kings, r.side}}).second;
        // A position with kings gives up its second move. The king set starts at 0, so positions
        // without kings pass the test for a negative index below.
        BookInfo info{p.kings != 0, r.side, r.best, p.kings ? BOOK_NO_MOVE : r.second, 0, r.value};
        if (info.has_kings) info.king_set = king_set_index(pl, king_index, p.kings);
        if (!fresh || p.black == 0 || info.king_set < 0) {
            ++pl.skipped;
            continue;
        }
        place(pl, BookSlot{encode_book_info(info), p.black, p.white}, p, r.side);
        ++pl.stored;
    }
    BookImage image;
    std::string &out = image.bytes;
    out.append(BOOK_VERSION);
    // Pads the version text to its fixed size so the counts that follow sit at a fixed offset.
    out.resize(BOOK_VERSION_SIZE, '\0');
    book_put_word(out, static_cast<std::uint32_t>(pl.stored));
    book_put_word(out, static_cast<std::uint32_t>(pl.slots.size()));
    book_put_word(out, static_cast<std::uint32_t>(pl.probe_run));
    book_put_word(out, static_cast<std::uint32_t>(pl.king_sets.size()));
    for (Bitboard k : pl.king_sets) put_bitboard(out, k);
    for (const BookSlot &s : pl.slots) {
        book_put_word(out, s.info);
        put_bitboard(out, s.black);
        put_bitboard(out, s.white);
    }
    book_encode(out, BOOK_HEADER_SIZE);
    image.positions = pl.stored;
    image.skipped = pl.skipped;
    image.slot_count = static_cast<int>(pl.slots.size());
    image.probe_run = pl.probe_run;
    return image;
}

bool write_book_file(const std::string &path, const BookImage &image) {
    const std::string temp = path + ".part";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        out.write(image.bytes.data(), static_cast<std::streamsize>(image.bytes.size()));
        // Closing flushes the buffered bytes, so a full disk may show only now; the check has to
        // follow it.
        out.close();
        if (!out) {
            std::remove(temp.c_str());
            return false;
        }
    }
    std::error_code ec;
    // The old book stays in place until the new one is completely written. The error code form
    // reports failure without throwing.
    std::filesystem::rename(temp, path, ec);
    if (ec) std::remove(temp.c_str());
    return !ec;
}
