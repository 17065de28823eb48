/*
 * Builds the ballot lists by walking the move generator to a fixed depth and dropping the
 * sequences in a skip set. extend carries the position, the side to move and the text so far; at
 * the last ply that text is both the lookup key and the opening's name. The skip sets must
 * therefore spell moves exactly as move_squares_text and extend do, with one space between moves.
 * Each list is built on first use and then shared.
 */
#include "training/ballots.h"

#include <algorithm>
#include <cstdio>
#include <set>

#include "board/movegen.h"

namespace {

// A move as "origin-destination" with square numbers.
std::string move_squares_text(const Position &before, const Move &m, int side) {
    // A Move is used here as the position after the move, so the squares come from comparing the
    // mover's pieces before and after. They count from 0, and the text counts from 1.
    const MoveSquares s = move_squares(colour_set(before, side), colour_set(m, side));
    return std::to_string(s.from + 1) + "-" + std::to_string(s.to + 1);
}

// The start position has nine moves for each side, so 81 pairs less these two leave 79.
const std::set<std::string> &skipped_two_move() {
    static const std::set<std::string> skipped = {"31-27 16-21", "32-27 16-21"};
    return skipped;
}

// Third-move sequences that are not played, by first move.
const std::set<std::string> &skipped_three_move() {
    // The lambda runs once, on the first call, and later calls return the same set.
    static const std::set<std::string> skipped = [] {
        struct Group {
            const char *first;
            const char *rest;
        };
        // Each group joins one first move to its continuations, split by semicolons without
        // spaces, since a space would become part of the key.
        static const Group groups[] = {
            {"31-27", "16-21 27-16;17-22 27-21;18-23 27-22;18-23 32-28;18-23 27-21;18-23 37-31;19-23 27-22;"
                      "19-24 27-22;19-24 27-21;19-24 35-30;20-25 27-22;20-25 27-21;17-21 27-22;17-21 32-28;"
                      "19-23 32-28;19-23 27-21;20-24 27-22;20-24 27-21;20-24 35-30"},
            {"32-28", "16-21 28-23;16-21 31-27;16-21 35-30;18-23 31-27;18-23 37-32;18-23 28-22;19-24 28-23;"
                      "19-24 33-29;19-24 35-30;20-25 28-23;20-25 35-30;17-21 28-23;17-21 31-27;17-21 35-30;"
                      "18-22 28-23;18-22 33-29;18-22 35-30;20-24 28-23;20-24 33-29;20-24 28-22;20-24 35-30"},
            {"33-29", "16-21 29-24;16-21 29-23;16-21 35-30;17-22 29-24;17-22 32-28;17-22 35-30;19-24 32-28;"
                      "19-24 29-23;19-24 35-30;20-25 34-30;17-21 29-24;17-21 35-30;18-22 29-24;18-22 32-28;"
                      "18-22 29-23;18-22 35-30;18-22 39-33;19-23 29-24;19-23 34-30;17-22 29-23"},
            {"34-30", "17-22 30-24;18-23 33-29;20-25 33-29;19-23 33-29;19-23 30-24"},
            {"31-26", "17-22 26-21;17-22 36-31;18-23 26-21;19-24 26-21;19-24 35-30;20-25 26-21;18-22 26-21;"
                      "19-23 26-21;20-24 26-21;20-24 35-30"},
            {"32-27", "16-21 27-16;17-22 27-21;18-23 27-22;18-23 37-32;18-23 27-21;18-23 33-28;19-24 27-21;"
                      "19-24 35-30;20-25 27-21;17-21 33-28;19-23 27-21;19-23 33-28;20-24 27-22;20-24 27-21;"
                      "20-24 35-30"},
            {"33-28", "16-21 28-23;16-21 28-22;16-21 32-27;16-21 35-30;18-23 28-22;18-23 32-27;19-24 28-23;"
                      "19-24 28-22;19-24 34-29;19-24 35-30;20-25 28-22;20-25 35-30;17-21 32-27;17-21 35-30;"
                      "18-22 28-23;18-22 34-29;18-22 35-30;18-22 39-33;20-24 28-23;20-24 28-22;20-24 34-29;"
                      "20-24 35-30"},
            {"34-29", "16-21 29-23;16-21 35-30;17-22 29-24;17-22 29-23;17-22 33-28;17-22 35-30;19-24 29-23;"
                      "19-24 33-28;19-24 35-30;20-25 29-23;20-25 35-30;17-21 29-23;17-21 35-30;18-22 39-34;"
                      "18-22 29-23;18-22 33-28;18-22 35-30;19-23 29-24;19-23 35-30"},
            {"35-30", "16-21 32-28;16-21 33-29;16-21 33-28;16-21 34-29;17-22 32-28;17-22 33-29;17-22 33-28;"
                      "17-22 34-29;18-23 33-29;18-23 34-29;20-25 32-28;20-25 30-24;20-25 33-28;20-25 34-29;"
                      "17-21 32-28;17-21 33-29;17-21 31-26;17-21 33-28;17-21 34-29;18-22 32-28;18-22 33-29;"
                      "18-22 32-27;18-22 33-28;18-22 34-29;19-23 30-24;19-23 33-28;19-23 34-29;20-24 31-27;"
                      "20-24 32-28;20-24 33-29;20-24 31-26;20-24 32-27;20-24 33-28;20-24 34-29"},
        };
        std::set<std::string> s;
        for (const Group &g : groups) {
            std::string rest = g.rest;
            std::size_t start = 0;
            while (start <= rest.size()) {
                // The last piece has no semicolon, so find gives npos and min turns it into the
                // text's length. Without min, end + 1 would wrap to 0 and the loop would start
                // over.
                const std::size_t end = std::min(rest.find(';', start), rest.size());
                // For "16-21 27-16;17-22 27-21" the first piece ends at 11 and the second runs
                // from 12 to 23; start is then 24, past the end. The first key under "31-27" is
                // "31-27 16-21 27-16".
                s.insert(std::string(g.first) + " " + rest.substr(start, end - start));
                start = end + 1;
            }
        }
        return s;
    }();
    return skipped;
}

// Every sequence of `plies` moves from the start, in generator order.
void extend(const Position &p, int side, int plies, const std::string &text, const std::set<std::string> &skipped,
            std::vector<Opening> &out) {
    if (plies == 0) {
        // Only the full text is looked up, so a skipped pair does not by itself remove the triples
        // that begin with it.
        if (!skipped.count(text)) out.push_back({p, side, text});
        return;
    }
    MoveList list;
    generate_moves(p, side, list);
    for (int i = 0; i < list.count; ++i) {
        const std::string t = (text.empty() ? "" : text + " ") + move_squares_text(p, list.moves[i], side);
        // The generated move is itself the next position, and side ^ 1 hands the turn over.
        extend(list.moves[i], side ^ 1, plies - 1, t, skipped, out);
    }
}

std::vector<Opening> ballots(int plies, const std::set<std::string> &skipped) {
    std::vector<Opening> out;
    extend(start_position(), START_SIDE, plies, "", skipped, out);
    return out;
}

}  // namespace

const std::vector<Opening> &two_move_ballots() {
    // A static local is initialised once even with several threads calling, and the returned
    // reference stays valid until the program exits.
    static const std::vector<Opening> list = ballots(2, skipped_two_move());
    return list;
}

const std::vector<Opening> &three_move_ballots() {
    static const std::vector<Opening> list = ballots(3, skipped_three_move());
    return list;
}
