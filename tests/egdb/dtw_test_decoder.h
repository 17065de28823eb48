#pragma once
// A reader of distance-to-win files of the tests' own, made from the format
// description alone (not from the writer's code): the binary index records,
// the canonical codes the reader assigns, the decode table, the block
// starts, and the decoding of a miniblock through a 64-bit window.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct DtwTestRecord {
    int pieces = 0, bm = 0, bk = 0, wm = 0, wk = 0, side = 0, subslice = 0;
    std::vector<std::uint16_t> first, second;      // the symbols
    std::vector<std::uint16_t> code_symbol;        // the code list
    std::vector<int> code_length;
    std::uint32_t start_block = 0, block_count = 0, miniblocks = 0;
    int first_miniblock = 0;
    std::vector<std::uint32_t> positions;  // of each miniblock
    // Derived as the reader derives them.
    std::vector<std::uint64_t> run;
    std::vector<std::uint64_t> block_start;
    struct Row {
        int length;
        int index;
        std::uint32_t shifted;
    };
    std::vector<Row> rows;
};

// Reads every record of an index file; false with a reason when it does not
// parse or a record is inconsistent (pieces, symbols out of range, lengths
// not non-increasing).
bool read_dtw_test_index(const std::string &bytes, std::vector<DtwTestRecord> &out, std::string &error);

// Kraft's sum of the code lengths times 2^32: exactly 2^32 for a complete
// prefix code.
std::uint64_t kraft_sum(const DtwTestRecord &r);

// The leaf at `offset` of the subslice, found as the driver finds it: block
// by its start, miniblock by the 17-bit lengths, then the symbols of the
// miniblock. -1 when the offset is past the data.
int dtw_test_lookup(const DtwTestRecord &r, const std::string &data, std::uint64_t offset);

// Decodes every miniblock of the record in order, calling `visit` with each
// position's offset and leaf. False with a reason when a miniblock's codes
// do not decode to exactly its positions.
bool dtw_test_decode_all(const DtwTestRecord &r, const std::string &data,
                         const std::function<void(std::uint64_t, int)> &visit, std::string &error);
