#pragma once
// The tables a distance-to-win subslice derives from its symbols and code
// lengths. Each builder refuses a damaged list instead of trusting it.

#include <cstdint>
#include <vector>

#include "egdb/dtw_tables.h"

// The positions each symbol stands for. False when a pair names a symbol
// beyond the list, when pairs refer to themselves in a cycle, or when a run
// would exceed a subslice.
bool dtw_run_lengths(const std::vector<DtwSymbol> &symbols, std::vector<std::uint32_t> &run_length);

// Gives every entry of `codes` its canonical code and builds the decode
// table. False when the list is empty, not sorted by non-increasing length,
// has a length above 32 (or 0 beside other codes), names a symbol beyond
// `symbol_count`, or its lengths do not form a prefix code.
bool dtw_canonical_codes(std::vector<DtwCode> &codes, std::size_t symbol_count, std::vector<DtwDecodeRow> &decode);

// The first decode row to try for each top byte of the window.
void dtw_first_rows(const std::vector<DtwDecodeRow> &decode, std::array<std::uint8_t, 256> &first_row);
