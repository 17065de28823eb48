#pragma once
// A distance-to-win driver: the index data of its files, the open index and
// data files, and the block cache (4096-byte blocks). Nothing is held in
// memory ahead of a lookup.

#include <cstdint>
#include <string>
#include <vector>

#include "egdb/dtw_index.h"
#include "egdb/file_set_driver.h"

struct DtwFile {
    bool present = false;
    int pieces = 0;
    int stronger = 0;
    std::string base;
    std::string index_path;
    std::string data_path;
    std::uint64_t blocks = 0;
    int index_fd = -1;  // stays open: miniblock lengths are read at lookup time
    int data_fd = -1;
    bool read_error_logged = false;  // a data file that cannot be read is reported once
};

class DtwDriver final : public FileSetDriver {
public:
    ~DtwDriver() override;
    int lookup(const Position &p, int side, int conditional) override;
    int verify(const EgdbMessageFunction &output, std::atomic<int> *abort, const char *messages[4]) override;
    int get_pieces(int *max_pieces, int *max_pieces_one_side) override;
    int get_kind() override { return EGDB_DTW; }

    DtwSliceTable slices;
    std::vector<DtwFile> files;
    bool damage_logged = false;  // a damaged miniblock is reported once (under the cache lock)
};

// Opens the files of `directory` up to `max_pieces` with a cache of about
// `cache_mb` megabytes. 0 on success; on failure the line is logged and the
// caller deletes the driver.
int dtw_driver_open(DtwDriver &d, int max_pieces, int cache_mb, const std::string &directory,
                    const EgdbMessageFunction &message);

// The distance symbol of a position: 0 when a side has no pieces, -2 when
// the position is not in the database (or its data are damaged), -1 when
// `conditional` and its block is not in memory.
int dtw_lookup(DtwDriver &d, const Position &p, int side, bool conditional);
