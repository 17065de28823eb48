/*
 * Shrinks a symbol sequence by repeated pairing. Each pass counts neighbouring pairs, picks a set
 * that shares no symbols, gives each a new number and rewrites the sequence in place, so the next
 * pass can pair the new symbols in turn. The count table and the partner table live across passes
 * and must be clean when a pass begins. Both parts of a pair have lower numbers than the pair
 * itself.
 */
#include "egdbwrite/dtw_pairs.h"

#include <algorithm>

namespace {

// Cannot clash with a symbol, since those stay below MAX_DTW_SYMBOLS.
constexpr std::uint16_t NONE = 0xffff;

struct PairCount {
    std::uint32_t key = 0;  // first x MAX_DTW_SYMBOLS + second
    std::uint32_t count = 0;
};

DtwAlphabet leaves_of(const std::vector<std::uint16_t> &sequence) {
    // Even an empty or all-zero sequence gets leaves 0 and 1, so the code builder later has the
    // two symbols it needs.
    const std::uint16_t top = sequence.empty() ? 0 : *std::max_element(sequence.begin(), sequence.end());
    DtwAlphabet a;
    for (std::uint16_t k = 0; k <= std::max<std::uint16_t>(top, 1); ++k) {
        a.symbols.push_back({k, k});
        a.run.push_back(1);
    }
    return a;
}

// The non-overlapping occurrences of the neighbouring pairs that may
// become a symbol in this pass, most frequent first (ties: smaller first,
// then smaller second).
std::vector<PairCount> count_pairs(const std::vector<std::uint16_t> &s, const DtwAlphabet &a,
                                   std::vector<std::uint32_t> &counts) {
    std::vector<std::uint32_t> seen;
    bool same_counted = false;  // the previous position started a counted (x, x)
    for (std::size_t i = 0; i + 1 < s.size(); ++i) {
        if (s[i] == s[i + 1]) {
            // Flipping the flag counts every other step of a run: in x x x x the steps at 0 and 2
            // count and the one at 1 does not, giving 2 pairs.
            same_counted = !same_counted;
            if (!same_counted) continue;
        } else {
            // A new run must start uncounted. Without the reset, the y y in x x y y would be
            // skipped because x x was counted.
            same_counted = false;
        }
        const std::uint32_t key = s[i] * MAX_DTW_SYMBOLS + s[i + 1];
        // `seen` lists the table entries touched, so that a pass reads and clears those alone and
        // not the whole table of 1024 x 1024.
        if (counts[key]++ == 0) seen.push_back(key);
    }
    std::vector<PairCount> out;
    std::uint32_t best = 0;
    for (std::uint32_t key : seen) {
        if (a.run[key / MAX_DTW_SYMBOLS] + a.run[key % MAX_DTW_SYMBOLS] <= MAX_SYMBOL_RUN) {
            out.push_back({key, counts[key]});
            // The top-ranked pair is the one pass_pairs takes first, so filtering against `best`
            // drops just what that function would refuse anyway and leaves less to sort.
            best = std::max(best, counts[key]);
        }
        // Cleared even for pairs that are too long, as the next pass counts on from whatever is
        // left here.
        counts[key] = 0;
    }
    // Only pairs a pass may take are ranked (see pass_pairs).
    std::erase_if(out, [&](const PairCount &p) { return p.count < MIN_PAIR_COUNT || 2 * p.count < best; });
    // Keys are unique, so the order is total and does not depend on how std::sort treats equal
    // elements.
    std::sort(out.begin(), out.end(), [](const PairCount &x, const PairCount &y) {
        return x.count != y.count ? x.count > y.count : x.key < y.key;
    });
    return out;
}

// The pairs one pass takes: see the header.
std::vector<PairCount> pass_pairs(const std::vector<PairCount> &ranked, std::size_t room) {
    std::vector<PairCount> taken;
    std::vector<std::uint32_t> used;
    for (const PairCount &p : ranked) {
        if (taken.size() == std::min<std::size_t>(room, PAIRS_PER_PASS)) break;
        // Counts fall along the ranking, so the first pair that is too rare ends the pass. After a
        // first pair with 100 occurrences, one with 50 is still taken and one with 49 is not.
        if (p.count < MIN_PAIR_COUNT || (!taken.empty() && 2 * p.count < taken[0].count)) break;
        const std::uint32_t first = p.key / MAX_DTW_SYMBOLS, second = p.key % MAX_DTW_SYMBOLS;
        // The partner table has one slot per first symbol, so two pairs with the same first part
        // could not both be replaced in one pass.
        if (std::find_if(used.begin(), used.end(), [&](std::uint32_t u) { return u == first || u == second; }) !=
            used.end())
            continue;
        used.push_back(first);
        used.push_back(second);
        taken.push_back(p);
    }
    return taken;
}

// Replaces, from left to right, every pair whose first part has a partner.
void replace_pairs(std::vector<std::uint16_t> &s, const std::vector<std::uint16_t> &partner,
                   const std::vector<std::uint16_t> &made) {
    // `out` never gets ahead of `i`, so writing in place does not destroy entries still to be
    // read.
    std::size_t out = 0;
    for (std::size_t i = 0; i < s.size();) {
        const std::uint16_t p = partner[s[i]];
        if (p != NONE && i + 1 < s.size() && s[i + 1] == p) {
            s[out++] = made[s[i]];
            i += 2;
        } else {
            s[out++] = s[i++];
        }
    }
    s.resize(out);
}

}  // namespace

DtwAlphabet pair_symbols(std::vector<std::uint16_t> &sequence) {
    DtwAlphabet a = leaves_of(sequence);
    std::vector<std::uint32_t> counts(MAX_DTW_SYMBOLS * MAX_DTW_SYMBOLS, 0);
    std::vector<std::uint16_t> partner(MAX_DTW_SYMBOLS, NONE), made(MAX_DTW_SYMBOLS, NONE);
    while (a.symbols.size() < MAX_DTW_SYMBOLS) {
        // The room left is passed on so that the last pass cannot take the alphabet past its
        // limit.
        const std::vector<PairCount> taken = pass_pairs(count_pairs(sequence, a, counts), MAX_DTW_SYMBOLS - a.symbols.size());
        if (taken.empty()) break;
        for (const PairCount &p : taken) {
            const auto first = static_cast<std::uint16_t>(p.key / MAX_DTW_SYMBOLS);
            const auto second = static_cast<std::uint16_t>(p.key % MAX_DTW_SYMBOLS);
            partner[first] = second;
            made[first] = static_cast<std::uint16_t>(a.symbols.size());
            a.symbols.push_back({first, second});
            a.run.push_back(a.run[first] + a.run[second]);
        }
        replace_pairs(sequence, partner, made);
        // `made` can keep its old entries, because it is read only where `partner` is set.
        for (const PairCount &p : taken) partner[p.key / MAX_DTW_SYMBOLS] = NONE;
    }
    return a;
}
