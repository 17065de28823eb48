/*
 * Turns the raw solved values of one slice into one byte per position. load_stored_values decodes
 * each index to see whether the side to move can capture and leaves such entries STORED_FREE.
 * fill_free_values is a separate later pass that the caller runs on the result.
 */
#include "egdbwrite/stored_values.h"

#include "board/movegen.h"
#include "egdb/position_index.h"
#include "egdbsolve/parallel_range.h"
#include "egdbsolve/raw_file.h"
#include "egdbsolve/slice_store.h"

namespace {

std::uint8_t stored_of(ValueCode v) {
    if (is_draw(v)) return STORED_DRAW;
    return is_win(v) ? STORED_WIN : STORED_LOSS;
}

}  // namespace

void fill_free_values(std::vector<std::uint8_t> &values) {
    std::uint8_t last = STORED_FREE;
    for (std::uint8_t &v : values) {
        if (v == STORED_FREE)
            v = last;
        else
            last = v;
    }
    // The free start of the slice takes the first value after it.
    std::size_t first = 0;
    while (first < values.size() && values[first] == STORED_FREE) ++first;
    // Free, free, 2, free is 0, 0, 2, 2 after the first loop, and this lead makes it 2, 2, 2, 2.
    const std::uint8_t lead = first < values.size() ? values[first] : STORED_DRAW;
    for (std::size_t i = 0; i < first; ++i) values[i] = lead;
}

bool load_stored_values(const std::string &folder, const SliceId &slice, int jobs, std::vector<std::uint8_t> &out,
                        std::string &error) {
    std::vector<ValueCode> raw;
    SliceStore store;
    store.folder = folder;
    if (!read_raw_file(slice_path(store, slice), slice, raw, error)) return false;
    out.assign(raw.size(), STORED_FREE);
    // Every step writes out[i] alone, so ranges that do not overlap need no lock.
    parallel_range(jobs, raw.size(), [&](std::uint64_t begin, std::uint64_t end) {
        for (std::uint64_t i = begin; i < end; ++i) {
            const Position p = index_to_position(i, slice.material);
            if (!has_capture(p, slice.side)) out[i] = stored_of(raw[i]);
        }
    });
    return true;
}
