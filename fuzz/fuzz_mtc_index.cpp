// Reads any bytes as the index file and data file of a 2-piece
// moves-to-conversion set (the first two bytes say where the index text
// ends), opens the driver on them and looks up 2-piece positions all
// through each slice through a cache of two buffers, so that blocks are
// replaced all the time: a damaged set may fail to open or give wrong
// values, but never read outside its buffers.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "egdb/mtc_driver.h"
#include "egdb/mtc_handle.h"
#include "egdb/mtc_tokens.h"
#include "egdb/position_index.h"
#include "mtc_fuzz_files.h"
#include "wld_fuzz_files.h"

namespace {

constexpr int BUFFERS = 2;

void serve_through_two_buffers(MtcDriver &d, std::vector<std::uint8_t> &memory) {
    memory.assign(BUFFERS * MTC_BLOCK_SIZE, 0);
    d.cache.use_buffers(memory.data(), BUFFERS, MTC_BLOCK_SIZE);
    d.buffer_count = BUFFERS;
}

bool valid(int v) { return v == -1 || v == 1 || (v >= 0 && v <= 322 && v % 2 == 0); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    if (size < 2) return 0;
    const std::size_t split = std::min<std::size_t>(size - 2, data[0] | data[1] << 8);
    write_fuzz_file(mtc_fuzz_folder() + "/db2.idx_mtc", data + 2, split);
    write_fuzz_file(mtc_fuzz_folder() + "/db2.cpr_mtc", data + 2 + split, size - 2 - split);
    EgdbDriver *h = open_mtc_driver(4, 1, mtc_fuzz_folder(), quiet_fuzz_log);
    if (!h) return 0;
    std::vector<std::uint8_t> memory;
    if (size & 1) serve_through_two_buffers(*static_cast<MtcDriver *>(h), memory);
    for (const Material m : {Material{1, 0, 1, 0}, Material{0, 1, 1, 0}, Material{1, 0, 0, 1}, Material{0, 1, 0, 1}}) {
        const std::uint64_t n = slice_size(m);
        for (std::uint64_t i = 0; i < n; i += 1 + i % 53) {
            const Position p = index_to_position(i, m);
            for (int side : {BLACK, WHITE})
                if (!valid(h->lookup(p, side, static_cast<int>(i & 1)))) std::abort();
        }
    }
    delete h;
    return 0;
}
