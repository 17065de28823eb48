// Reads any bytes as the index file and data file of a 2-piece
// distance-to-win set (the first two bytes say where the index ends), opens
// the driver on them and looks up 2-piece positions all through each slice:
// a damaged set may fail to open or give wrong distances, but never read
// outside its buffers or loop without end.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "egdb/dtw_handle.h"
#include "egdb/position_index.h"
#include "wld_fuzz_files.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    if (size < 2) return 0;
    const std::size_t split = std::min<std::size_t>(size - 2, data[0] | data[1] << 8);
    write_fuzz_file(wld_fuzz_folder() + "/db2.idx_dtw", data + 2, split);
    write_fuzz_file(wld_fuzz_folder() + "/db2.cpr_dtw", data + 2 + split, size - 2 - split);
    EgdbDriver *h = open_dtw_driver(2, 1, wld_fuzz_folder(), quiet_fuzz_log);
    if (!h) return 0;
    for (const Material m : {Material{1, 0, 1, 0}, Material{0, 1, 1, 0}, Material{0, 1, 0, 1}}) {
        const std::uint64_t n = slice_size(m);
        for (std::uint64_t i = 0; i < n; i += 1 + i % 61) {
            const Position p = index_to_position(i, m);
            for (int side : {BLACK, WHITE}) {
                for (int conditional : {1, 0}) {
                    const int v = h->lookup(p, side, conditional);
                    if (v < -2 || v > 65535) std::abort();
                }
            }
        }
    }
    delete h;
    return 0;
}
