#include "egdb/mtc_tokens.h"

#include <array>

namespace {

// Run lengths of bytes 0 to 93. The entry 800000 between 70000 and 90000 is
// part of the file format: files were written with it.
constexpr std::array<std::uint32_t, MTC_RUN_TOKENS> make_runs() {
    std::array<std::uint32_t, MTC_RUN_TOKENS> r{};
    int i = 0;
    for (std::uint32_t v = 1; v <= 50; ++v) r[i++] = v;
    for (std::uint32_t v = 100; v <= 1000; v += 50) r[i++] = v;
    for (std::uint32_t v = 2000; v <= 10000; v += 1000) r[i++] = v;
    for (std::uint32_t v : {20000u, 30000u, 40000u, 50000u, 60000u, 70000u, 800000u, 90000u, 100000u, 300000u,
                            1000000u, 3000000u, 10000000u, 30000000u, 100000000u, 1000000000u})
        r[i++] = v;
    return r;
}

constexpr std::array<std::uint32_t, MTC_RUN_TOKENS> RUNS = make_runs();
static_assert(RUNS[MTC_RUN_TOKENS - 1] == 1000000000u, "94 run lengths");

}  // namespace

std::uint32_t mtc_run_length(std::uint8_t byte) { return byte < MTC_RUN_TOKENS ? RUNS[byte] : 1; }

int mtc_token_value(std::uint8_t byte) {
    return byte < MTC_RUN_TOKENS ? MTC_NO_DISTANCE : 2 * (byte - MTC_RUN_TOKENS);
}

MtcScanPlan mtc_scan_plan(const std::uint32_t *starts, std::uint32_t block_count, std::uint64_t x) {
    std::uint32_t lo = 0, hi = block_count;  // the last block whose start is at most x lies in [lo, hi)
    while (hi - lo > 1) {
        const std::uint32_t mid = lo + (hi - lo) / 2;
        if (starts[mid] <= x) lo = mid;
        else hi = mid;
    }
    MtcScanPlan plan;
    plan.block = lo;
    if (lo + 1 < block_count) plan.backwards = starts[lo + 1] - x < x - starts[lo];
    return plan;
}

int mtc_token_position(const MtcBlockView &view, bool backwards, std::uint64_t x) {
    if (backwards) {
        std::uint64_t r = view.end;  // first offset after the byte at `at`
        if (r <= x) return view.length;
        for (int at = view.length - 1; at >= 0; --at) {
            const std::uint32_t run = mtc_run_length(view.bytes[at]);
            if (r - x <= run) return at;  // x lies in [r - run, r)
            r -= run;
        }
        return -1;
    }
    std::uint64_t r = view.start;  // first offset of the byte at `at`
    int at = view.first_byte;
    for (; at < view.length; ++at) {
        r += mtc_run_length(view.bytes[at]);
        if (r > x) break;
    }
    return at;
}
