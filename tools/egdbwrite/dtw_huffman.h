#pragma once
// The Huffman codes of a distance-to-win subslice.
//
// Code lengths are optimal under a limit of MAX_CODE_LENGTH bits
// (package-merge). The reader decodes from a 64-bit window that holds at
// least 32 valid bits before every symbol, so any length up to 32 would do;
// 24 leaves room. Every code list is a complete prefix code of two codes or
// more: when a subslice uses one symbol only, a second symbol gets a code of
// length 1 as well.
//
// The code list is written with non-increasing lengths, symbols rising
// within a length, and the codes are the canonical ones the reader assigns
// in that order: starting at c = 0 with the first (longest) length l, each
// entry of length l' takes c >> (l - l'), then c rises by one and l = l'.
// So the longest codes are 0, 1, 2, ... and every shorter length goes on
// from the shifted count.

#include <cstdint>
#include <vector>

inline constexpr int MAX_CODE_LENGTH = 24;

struct CodeEntry {
    std::uint16_t symbol = 0;
    std::uint8_t length = 0;
    std::uint32_t code = 0;  // the low `length` bits, sent from the most significant
};

// The code length of every symbol (0 for a symbol that is never used),
// none above `limit`; `counts` needs two symbols or more and 2^limit at
// least as many used symbols.
std::vector<std::uint8_t> code_lengths(const std::vector<std::uint64_t> &counts, int limit);

// The code list in file order with the codes the reader gives it.
std::vector<CodeEntry> canonical_codes(const std::vector<std::uint8_t> &lengths);
