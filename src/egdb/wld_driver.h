#pragma once
// A win/loss/draw driver: the index data of its files, the files held in
// memory, and the block cache (4096-byte blocks) for the rest.

#include <cstdint>
#include <string>
#include <vector>

#include "egdb/file_set_driver.h"
#include "egdb/wld_codes.h"
#include "egdb/wld_tables.h"

// What a cache buffer holding a block of a win/loss/draw file knows of it.
struct WldBlockStarts {
    Subdb *owner = nullptr;
    std::uint32_t miniblock_start[WLD_MINIBLOCKS] = {};
};

class WldDriver final : public FileSetDriver {
public:
    ~WldDriver() override;
    int lookup(const Position &p, int side, int conditional) override;
    EgdbStats get_stats() override;
    int verify(const EgdbMessageFunction &output, std::atomic<int> *abort, const char *messages[4]) override;
    int get_pieces(int *max_pieces, int *max_pieces_one_side) override;
    int get_kind() override { return kind; }

    int kind = EGDB_WLD_IDX1;
    WldCodes codes;
    SliceTable slices;
    std::vector<DbFile> files;
    std::vector<int> autoload_order;
    std::vector<WldBlockStarts> block_starts;  // per cache buffer
};

// Opens the files of `directory` up to `max_pieces` within a budget of
// `cache_mb` megabytes. 0 on success; on failure the line is logged and the
// caller deletes the driver.
int driver_open(WldDriver &d, int kind, const WldCodes &codes, int max_pieces, int cache_mb, const std::string &directory,
                const EgdbMessageFunction &message);

// Serves every file through `count` buffers in `memory` (WLD_BLOCK_SIZE
// bytes each), those held in memory too; what was cached is forgotten.
void use_cache_buffers(WldDriver &d, std::uint8_t *memory, int count);

// The buffer holding block `block` of file `file`, or -1 (the caller holds
// the cache's lock).
int cached_buffer(const WldDriver &d, int file, std::uint32_t block);

// The cache (the caller holds the cache's lock).
int load_block(WldDriver &d, Subdb &s, std::uint32_t block);  // returns the buffer, -1 when unreadable
int touch_block(WldDriver &d, int buffer);

// The value of a position; the results of the handle's `lookup`.
int wld_lookup(WldDriver &d, const Position &p, int side, bool conditional);
