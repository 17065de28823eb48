/*
 * Chooses a book move for a position and describes the choices as text. book_entries gives each
 * legal move the value at the end of its book line, sorts the moves and marks the candidates;
 * book_probe then draws one at random. The line walks share the book's scratch records, so two
 * probes must not run on one book at the same time. The move list must be in generator order, as
 * stored moves are indexes into it.
 */
#include "book/book_probe.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "board/movegen.h"
#include "board/move_text.h"

namespace {

struct LineValue {
    bool found = false;
    int value = 0;
    int length = 0;
};

// The value at the end of the book's main line from (p, side). Each book
// position is followed at most once per probe; a marked one gives what is
// recorded for it so far. Iterative, so a long or looping line cannot
// exhaust the stack.
LineValue line_value(OpeningBook &book, const Position &p, int side) {
    std::vector<int> chain;
    Position at = p;
    int to_move = side;
    LineValue tail;
    for (;;) {
        const int slot = book_find(book, at, to_move);
        if (slot < 0) break;
        BookScratch &s = book.scratch[static_cast<std::size_t>(slot)];
        // Reached by a line that loops, or that joins one already walked for an earlier root move.
        if (s.marked) {
            tail = {true, s.value, s.length};
            break;
        }
        const BookInfo info = decode_book_info(book.slots[static_cast<std::size_t>(slot)].info);
        // Marked before the walk goes on, so a line returning here stops; until the backward pass,
        // the record holds the slot's own value with length 0.
        s = BookScratch{static_cast<std::int16_t>(info.value), 1, 0};
        chain.push_back(slot);
        MoveList moves;
        if (info.best >= generate_moves(at, to_move, moves)) break;
        at = moves.moves[info.best];
        to_move ^= 1;
    }
    // Carries the final value back to the start. If three slots hold 5, 8 and 12 and the line then
    // leaves the book, they all end with 12 and with lengths 2, 1 and 0.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        BookScratch &s = book.scratch[static_cast<std::size_t>(*it)];
        if (tail.found) {
            s.value = static_cast<std::int16_t>(tail.value);
            s.length = static_cast<std::uint8_t>(std::min(tail.length + 1, 255));
        }
        tail = {true, s.value, s.length};
    }
    return tail;
}

bool entry_before(const BookEntry &a, const BookEntry &b, int side) {
    if (a.best != b.best) return a.best;
    if (a.second != b.second) return a.second;
    // Values are not negated between sides: BLACK prefers high ones and the other side low ones.
    if (a.value != b.value) return side == BLACK ? a.value > b.value : a.value < b.value;
    return a.length > b.length;
}

// Needs a sorted, non-empty list, since the front entry sets the reference value. With 30 in
// front, BOOK_MODE_ALL takes book moves from 20 to 40 and BOOK_MODE_GOOD only those at 30.
void mark_candidates(std::vector<BookEntry> &entries, int mode) {
    const int first = entries.front().value;
    for (BookEntry &e : entries) {
        bool take = e.best || e.second;
        if (!take && e.in_book) {
            if (mode == BOOK_MODE_ALL) take = std::abs(e.value - first) <= 10;
            if (mode == BOOK_MODE_GOOD) take = e.value == first;
        }
        e.chosen = take;
    }
}

}  // namespace

std::vector<BookEntry> book_entries(OpeningBook &book, const Position &p, int side, const MoveList &moves, int mode) {
    std::vector<BookEntry> entries;
    const int root = book_find(book, p, side);
    if (root < 0) return entries;
    const BookInfo info = decode_book_info(book.slots[static_cast<std::size_t>(root)].info);
    // Cleared once per probe, not per move, so lines that meet can reuse finished results.
    std::fill(book.scratch.begin(), book.scratch.end(), BookScratch{});
    for (int i = 0; i < moves.count; ++i) {
        BookEntry e;
        e.index = i;
        e.best = i == info.best;
        e.second = info.second != BOOK_NO_MOVE && i == info.second;
        const LineValue line = line_value(book, moves.moves[i], side ^ 1);
        e.in_book = line.found;
        if (line.found) {
            e.length = line.length + 1;
            e.value = line.value;
        } else {
            // 4001 lies outside the 12-bit value range, so a move unknown to the book sorts behind
            // every valued one.
            e.value = (e.best || e.second) ? info.value : (side == BLACK ? -4001 : 4001);
        }
        entries.push_back(e);
    }
    if (entries.empty()) return entries;
    // Stable, so full ties keep generator order.
    std::stable_sort(entries.begin(), entries.end(),
                     [side](const BookEntry &a, const BookEntry &b) { return entry_before(a, b, side); });
    mark_candidates(entries, mode);
    return entries;
}

// chosen indexes the sorted entries, not the move list. The drawn move comes first; after it, a
// star marks other candidates and a question mark known moves that were not eligible.
std::string book_text(const Position &p, const MoveList &moves, const std::vector<BookEntry> &entries, int chosen) {
    char move[32];
    char part[96];
    const BookEntry &c = entries[static_cast<std::size_t>(chosen)];
    std::snprintf(part, sizeof part, "%s(%d/%d)*", move_text(p, moves.moves[c.index], move), c.value, c.length);
    std::string text = part;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const BookEntry &e = entries[i];
        if (static_cast<int>(i) == chosen || !(e.in_book || e.best || e.second)) continue;
        std::snprintf(part, sizeof part, "  %s(%d/%d)%c", move_text(p, moves.moves[e.index], move), e.value, e.length,
                      e.chosen ? '*' : '?');
        text += part;
    }
    return text;
}

bool book_probe(OpeningBook &book, const Position &p, int side, const MoveList &moves, int mode, BookRandom &rng,
                BookChoice &out) {
    const std::vector<BookEntry> entries = book_entries(book, p, side, moves, mode);
    std::vector<int> candidates;
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (entries[i].chosen) candidates.push_back(static_cast<int>(i));
    // Also keeps the modulo below from dividing by zero; out is left untouched.
    if (candidates.empty()) return false;
    const int pick = candidates[book_random_next(rng) % candidates.size()];
    out.move_index = entries[static_cast<std::size_t>(pick)].index;
    out.value = entries[static_cast<std::size_t>(pick)].value;
    out.text = book_text(p, moves, entries, pick);
    return true;
}
