/*
 * Checks and prepares the tables for decoding a compressed block. dtw_run_lengths works out how
 * many values a symbol expands to, where a leaf counts 1 and a pair the sum of its two parts.
 * dtw_canonical_codes rebuilds the code words from their lengths alone and groups them into one
 * row per length, and dtw_first_rows turns those rows into a shortcut indexed by a byte. The first
 * two return false on input that does not fit, and their output is then not to be used.
 */
#include "egdb/dtw_codes.h"

#include <utility>

#include "egdb/position_index.h"

namespace {

enum Mark : std::uint8_t { UNSEEN, OPEN, DONE };

// A leaf is marked by naming itself as its first part; its second part is not looked at.
bool is_leaf(const std::vector<DtwSymbol> &symbols, std::size_t k) { return symbols[k].first == k; }

// Works out the run of `root` and of every pair below it without recursion:
// a damaged file may chain thousands of pairs.
bool resolve_runs(const std::vector<DtwSymbol> &symbols, std::size_t root, std::vector<Mark> &mark,
                  std::vector<std::uint32_t> &run) {
    std::vector<std::size_t> stack{root};
    mark[root] = OPEN;
    while (!stack.empty()) {
        const std::size_t k = stack.back();
        bool waiting = false;
        for (const std::size_t part : {std::size_t{symbols[k].first}, std::size_t{symbols[k].second}}) {
            // Part numbers come from the file, so the range is tested before they index `mark` or
            // `symbols`.
            if (part >= symbols.size()) return false;
            if (mark[part] == OPEN) return false;  // a cycle
            if (mark[part] == DONE) continue;
            if (is_leaf(symbols, part)) {
                run[part] = 1;
                mark[part] = DONE;
                continue;
            }
            mark[part] = OPEN;
            stack.push_back(part);
            waiting = true;
        }
        // The pair stays on the stack below its parts and is looked at again once they are done.
        if (waiting) continue;
        const std::uint64_t sum = std::uint64_t{run[symbols[k].first]} + run[symbols[k].second];
        // A run longer than a subslice is refused, which also keeps the sum within 32 bits as it
        // is stored.
        if (sum > DTW_SUBSLICE_SIZE) return false;
        run[k] = static_cast<std::uint32_t>(sum);
        mark[k] = DONE;
        stack.pop_back();
    }
    return true;
}

}  // namespace

bool dtw_run_lengths(const std::vector<DtwSymbol> &symbols, std::vector<std::uint32_t> &run_length) {
    run_length.assign(symbols.size(), 0);
    std::vector<Mark> mark(symbols.size(), UNSEEN);
    for (std::size_t k = 0; k < symbols.size(); ++k) {
        if (mark[k] == DONE) continue;
        if (is_leaf(symbols, k)) {
            run_length[k] = 1;
            mark[k] = DONE;
        } else if (!resolve_runs(symbols, k, mark, run_length)) {
            return false;
        }
    }
    return true;
}

// Expects the codes sorted from longest to shortest. Lengths 3, 3, 2, 1 give 000, 001, 01 and 1:
// the counter goes up by one per code and loses its low bits when the length drops. On failure
// `decode` is left empty, but some codes may already be filled in.
bool dtw_canonical_codes(std::vector<DtwCode> &codes, std::size_t symbol_count, std::vector<DtwDecodeRow> &decode) {
    decode.clear();
    if (codes.empty()) return false;
    // A code of no bits is possible just when it is the sole one; beside others it would be a
    // prefix of them all.
    if (codes.size() > 1 && codes.back().length == 0) return false;
    std::uint64_t c = 0;
    int l = codes.front().length;
    for (DtwCode &e : codes) {
        if (e.length > DTW_MAX_CODE_LENGTH || e.length > l || e.symbol >= symbol_count) return false;
        const int shift = l - e.length;
        // Bits shifted out would make this code a prefix of the one before.
        if (shift > 0 && (c & ((std::uint64_t{1} << shift) - 1)) != 0) return false;
        c >>= shift;
        // Lengths 1, 1, 1 fail here: the third code would be 2, which does not fit in one bit.
        if (c >= (std::uint64_t{1} << e.length)) return false;  // lengths too short for the count
        e.code = static_cast<std::uint32_t>(c);
        ++c;
        l = e.length;
    }
    // Rows from the shortest length (the end of the list) to the longest.
    for (std::size_t end = codes.size(); end > 0;) {
        std::size_t first = end - 1;
        while (first > 0 && codes[first - 1].length == codes[end - 1].length) --first;
        DtwDecodeRow row;
        row.length = codes[first].length;
        row.first_index = static_cast<std::uint32_t>(first);
        row.end_index = static_cast<std::uint32_t>(end);
        // Left-aligned, the lowest code of a length can be compared directly with 32 bits of
        // input. Length 0 is split off because a shift by 32 is undefined.
        row.shifted = row.length == 0 ? 0 : codes[first].code << (32 - row.length);
        decode.push_back(row);
        end = first;
    }
    return true;
}

// Stores, for a top byte of the input, the first row whose lowest code does not start above it.
// The rows' `shifted` values fall from row to row, so `row` just moves forward as `top` falls.
// With the codes 000, 001, 01 and 1, bytes from 128 up start at row 0, 64 to 127 at row 1 and the
// rest at row 2. Codes longer than 8 bits can share a top byte, so a decoder may have to go on to
// later rows.
void dtw_first_rows(const std::vector<DtwDecodeRow> &decode, std::array<std::uint8_t, 256> &first_row) {
    std::size_t row = 0;
    for (int top = 255; top >= 0; --top) {
        while (row < decode.size() && (decode[row].shifted >> 24) > static_cast<std::uint32_t>(top)) ++row;
        first_row[top] = static_cast<std::uint8_t>(row);
    }
}
