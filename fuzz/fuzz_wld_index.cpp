// Reads any bytes as the index file and data file of a 2-piece ".idx1"
// set (the first two bytes say where the index text ends), opens the driver
// on them and looks up 2-piece positions all through each slice: a damaged
// set may fail to open or give wrong values, but never read outside its
// buffers.

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "egdb/open_database.h"
#include "egdb/position_index.h"
#include "egdb/token_catalogs.h"
#include "egdb/wld_handle.h"
#include "wld_fuzz_files.h"

namespace {

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    if (size < 2) return 0;
    const std::size_t split = std::min<std::size_t>(size - 2, data[0] | data[1] << 8);
    write_fuzz_file(wld_fuzz_folder() + "/db2.idx1", data + 2, split);
    write_fuzz_file(wld_fuzz_folder() + "/db2.cpr1", data + 2 + split, size - 2 - split);
    WldCodes codes;
    codes.format = FORMAT_IDX1;
    codes.catalogs = &idx1_catalogs();
    EgdbDriver *h = open_wld_driver(EGDB_WLD_IDX1, codes, 5, 64, wld_fuzz_folder(), quiet_fuzz_log);
    if (!h) return 0;
    for (const Material m : {Material{1, 0, 1, 0}, Material{0, 1, 1, 0}, Material{1, 0, 0, 1}, Material{0, 1, 0, 1}}) {
        const std::uint64_t n = slice_size(m);
        for (std::uint64_t i = 0; i < n; i += 1 + i % 17) {
            const Position p = index_to_position(i, m);
            for (int side : {BLACK, WHITE}) {
                const int v = h->lookup(p, side, 0);
                if (v < -2 || v > 5) std::abort();
            }
        }
    }
    delete h;
    return 0;
}
