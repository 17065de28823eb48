#pragma once
// The symbols of one subslice of a distance-to-win file: leaves, one per
// distance, then pair symbols that stand for two symbols in a row.
//
// Leaves are the symbols 0 to the largest distance in the subslice (at
// least 0 and 1): leaf k is (k, k) and stands for one position of distance
// k. Pairs are chosen by repeatedly pairing the most frequent adjacent
// pairs, in passes over the current sequence. A pass counts, for every
// ordered pair (a, b) of neighbouring symbols, its occurrences that do not
// overlap (a run of k equal symbols a holds k / 2 pairs (a, a), rounded
// down), and ranks the pairs by count, ties going to the smaller a and then
// the smaller b. It takes the first pair, then, going down the ranking, each
// pair that shares no symbol with a pair already taken in the pass, up to
// PAIRS_PER_PASS pairs and as long as a pair occurs at least half as often
// as the first. Each taken pair (a, b) becomes a new symbol, appended in the
// order taken, and replaces its occurrences from left to right (a run of
// three a's becomes (a, a) a); pairs that share no symbol do not disturb
// one another's occurrences, so this is the same as replacing them one
// after the other. A pair whose two parts cover more than MAX_SYMBOL_RUN
// positions together is never taken, so that a symbol always fits a
// miniblock. Pairing stops when the best pair of a pass occurs fewer than
// MIN_PAIR_COUNT times (a symbol costs 7 index bytes), or when the subslice
// has MAX_DTW_SYMBOLS symbols.

#include <cstddef>
#include <cstdint>
#include <vector>

inline constexpr std::uint32_t MAX_DTW_SYMBOLS = 1024;
inline constexpr std::uint32_t MIN_PAIR_COUNT = 16;
inline constexpr std::size_t PAIRS_PER_PASS = 16;
inline constexpr std::uint32_t MAX_SYMBOL_RUN = 131071;  // the most positions one miniblock may hold

struct DtwSymbol {
    std::uint16_t first = 0;
    std::uint16_t second = 0;
};

struct DtwAlphabet {
    std::vector<DtwSymbol> symbols;  // leaves, then pairs in the order they were made
    std::vector<std::uint32_t> run;  // positions each symbol stands for
};

// `sequence` holds one leaf per position (no free entries) and is replaced
// by the subslice written with the chosen symbols.
DtwAlphabet pair_symbols(std::vector<std::uint16_t> &sequence);
