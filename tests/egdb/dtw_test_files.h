#pragma once
// Writes small distance-to-win index and data files for the reader's tests,
// from an explicit symbol list, code lengths and the value of every
// position, bit by bit as the format lays them out.

#include <cstdint>
#include <string>
#include <vector>

#include "egdb/material.h"

namespace dtwtest {

struct Symbol {
    std::uint16_t first = 0;
    std::uint16_t second = 0;
};

struct Code {
    std::uint16_t symbol = 0;
    std::uint8_t length = 0;
};

struct SubsliceSpec {
    Material material;
    int side = BLACK;
    int subslice = 0;
    std::vector<Symbol> symbols;  // leaves first (symbol k with first == k)
    std::vector<Code> codes;      // non-increasing lengths
    std::vector<int> values;      // the distance of each position of the subslice
    int bits_per_miniblock = 4096;  // fill miniblocks only this far, to get many of them
};

// Where a subslice went and how its index record is laid out.
struct RecordInfo {
    std::size_t offset = 0;  // of the record in the index file
    std::size_t size = 0;
    std::uint32_t start_block = 0;
    int first_miniblock = 0;
    std::vector<std::uint32_t> lengths;  // positions per miniblock
    std::vector<int> uses;               // times each symbol was written
};

struct WrittenFile {
    std::vector<std::uint8_t> index;
    std::vector<std::uint8_t> data;
    std::vector<RecordInfo> records;
};

// Encodes the subslices one after the other, the first starting after
// `leading_miniblocks` miniblocks of filler bytes (not zeros), the next at the
// miniblock after the previous one's last. Each position is written with the
// longest symbol whose positions match the values from there.
WrittenFile encode_file(const std::vector<SubsliceSpec> &subslices, int leading_miniblocks = 0);

// Writes `<dir>/<base>.idx_dtw` and `<dir>/<base>.cpr_dtw`.
void write_file(const std::string &dir, const std::string &base, const WrittenFile &f);

}  // namespace dtwtest
