#pragma once
// A moves-to-conversion driver: the index data of its files and the block
// cache (16384-byte blocks).

#include <cstdint>
#include <string>
#include <vector>

#include "egdb/file_set_driver.h"
#include "egdb/mtc_tables.h"

class MtcDriver final : public FileSetDriver {
public:
    ~MtcDriver() override;
    int lookup(const Position &p, int side, int conditional) override;
    int verify(const EgdbMessageFunction &output, std::atomic<int> *abort, const char *messages[4]) override;
    int get_pieces(int *max_pieces, int *max_pieces_one_side) override;
    int get_kind() override { return EGDB_MTC; }

    MtcSliceTable slices;
    std::vector<MtcFile> files;
};

// Opens the files of `directory` up to `max_pieces` pieces with a budget of
// `cache_mb` megabytes. 0 on success; on failure the line is logged and the
// caller deletes the driver.
int mtc_driver_open(MtcDriver &d, int max_pieces, int cache_mb, const std::string &directory,
                    const EgdbMessageFunction &message);

// The cache (the caller holds its lock): loading returns the buffer, or -1
// when the block cannot be read (the cache is then unchanged).
int mtc_load_block(MtcDriver &d, int file, std::uint32_t block);
int mtc_touch_block(MtcDriver &d, int buffer);

// The value of a position: the results of the handle's `lookup`.
int mtc_lookup(MtcDriver &d, const Position &p, int side, bool conditional);
