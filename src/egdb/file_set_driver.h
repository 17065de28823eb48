#pragma once
// What every driver of ours keeps beside the tables of its kind: the
// folder, the piece limit, where its lines go, the statistics and the
// block cache.

#include <cstdint>
#include <string>

#include "egdb/block_cache.h"
#include "egdb/driver_stats.h"
#include "egdb/egdb_driver.h"

class FileSetDriver : public EgdbDriver {
public:
    void reset_stats() override { stats.reset(); }
    EgdbStats get_stats() override { return stats.snapshot(); }

    std::string directory;  // ends in "/" unless empty
    int max_pieces = 0;
    int buffer_count = 0;
    EgdbMessageFunction message;
    DriverStats stats;
    BlockCache cache;
    std::uint64_t allocated = 0;
};

// The largest piece count of the present files, and the largest count of
// one side among them.
template <class Files>
void present_pieces(const Files &files, int *max_pieces, int *max_pieces_one_side) {
    int pieces = 0, one_side = 0;
    for (const auto &f : files) {
        if (!f.present) continue;
        pieces = pieces > f.pieces ? pieces : f.pieces;
        one_side = one_side > f.stronger ? one_side : f.stronger;
    }
    if (max_pieces) *max_pieces = pieces;
    if (max_pieces_one_side) *max_pieces_one_side = one_side;
}
