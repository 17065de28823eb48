// Lookups of the 2 to 4 piece win/loss/draw set the build writes, every
// block read through the block cache instead of the files held in memory:
// with 1024 buffers every block stays cached after the first pass (a warm
// cache); with 16 buffers nearly every lookup of a random position replaces
// a block, read again from the page cache (a cold cache short of the disk).
// Threads: 1 and 2, sharing the one cache and its lock.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <utility>
#include <vector>

#include "board/movegen.h"
#include "egdb/open_database.h"
#include "egdb/position_index.h"
#include "egdb/wld_driver.h"

namespace {

struct CachedSet {
    EgdbDriver *handle = nullptr;
    std::vector<std::uint8_t> memory;
    std::vector<std::pair<Position, int>> positions;

    explicit CachedSet(int buffers) : memory(static_cast<std::size_t>(buffers) * WLD_BLOCK_SIZE) {
        handle = open_database("", 64, TARNWICK_WLD_DIR, nullptr);
        if (!handle) return;
        use_cache_buffers(*static_cast<WldDriver *>(handle), memory.data(), buffers);
        std::vector<Material> materials;
        for (int bm = 0; bm <= 3; ++bm)
            for (int bk = 0; bk <= 3; ++bk)
                for (int wm = 0; wm <= 3; ++wm)
                    for (int wk = 0; wk <= 3; ++wk)
                        if (bm + bk >= 1 && wm + wk >= 1 && bm + bk + wm + wk <= 4)
                            materials.push_back(Material{bm, bk, wm, wk});
        std::mt19937_64 rng(12345);
        while (positions.size() < 200000) {
            const Material &m = materials[rng() % materials.size()];
            const Position p = index_to_position(rng() % slice_size(m), m);
            const int side = static_cast<int>(rng() & 1);
            if (!has_capture(p, side)) positions.push_back({p, side});
        }
    }
    ~CachedSet() { delete handle; }
};

CachedSet &cached_set(int buffers) {
    static CachedSet warm(1024), cold(16);
    return buffers == 16 ? cold : warm;
}

void wld_lookups(benchmark::State &state) {
    CachedSet &set = cached_set(static_cast<int>(state.range(0)));
    if (!set.handle) {
        state.SkipWithError("no win/loss/draw set");
        return;
    }
    std::size_t i = static_cast<std::size_t>(state.thread_index()) * 7919;
    int decided = 0;
    for (auto _ : state) {
        const auto &q = set.positions[i++ % set.positions.size()];
        decided += set.handle->lookup(q.first, q.second, 0) >= WLD_WIN;
    }
    benchmark::DoNotOptimize(decided);
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK(wld_lookups)->Arg(1024)->Arg(16)->Threads(1)->Threads(2)->UseRealTime();

}  // namespace
