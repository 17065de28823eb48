/*
 * Turns solved values into distance symbols, leaving a marker where the file is never asked, and
 * later fills those gaps. Loading and filling are separate steps: the encoder fills each subslice
 * on its own, so a gap at the start of one takes its symbol from within that subslice.
 */
#include "egdbwrite/dtw_symbols.h"

#include <algorithm>

#include "board/movegen.h"
#include "egdb/position_index.h"
#include "egdbsolve/raw_file.h"
#include "egdbsolve/slice_store.h"

std::uint16_t dtw_symbol(ValueCode v) {
    if (is_draw(v)) return DTW_FREE;
    const int d = distance(v);
    // A win in 5 plies and a loss in 4 both become 2.
    return static_cast<std::uint16_t>(is_win(v) ? (d - 1) / 2 : d / 2);
}

bool load_dtw_symbols(const std::string &folder, const SliceId &slice, std::vector<std::uint16_t> &out,
                      std::string &error) {
    std::vector<ValueCode> raw;
    SliceStore store;
    store.folder = folder;
    if (!read_raw_file(slice_path(store, slice), slice, raw, error)) return false;
    out.assign(raw.size(), DTW_FREE);
    for (std::uint64_t i = 0; i < raw.size(); ++i) {
        // Draws stay free whether or not there is a capture, so the position need not be rebuilt
        // for them.
        if (is_draw(raw[i])) continue;
        if (!has_capture(index_to_position(i, slice.material), slice.side)) out[i] = dtw_symbol(raw[i]);
    }
    return true;
}

void fill_free_symbols(std::span<std::uint16_t> symbols) {
    const auto first = std::find_if(symbols.begin(), symbols.end(), [](std::uint16_t s) { return s != DTW_FREE; });
    // The sequence free, 3, free, 5 becomes 3, 3, 3, 5.
    std::uint16_t last = first == symbols.end() ? 0 : *first;
    for (std::uint16_t &s : symbols) {
        if (s == DTW_FREE)
            s = last;
        else
            last = s;
    }
}
