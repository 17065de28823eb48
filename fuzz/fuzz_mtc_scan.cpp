// The scan of a moves-to-conversion block over any bytes: any block starts,
// any position, any first byte and length. The scan may find no byte for
// the position, but never reads outside the block, and the byte it names
// holds the position.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "egdb/mtc_tokens.h"

namespace {

template <typename T>
T take(const std::uint8_t *&data, std::size_t &size) {
    T v{};
    const std::size_t n = std::min(sizeof v, size);
    std::memcpy(&v, data, n);
    data += n;
    size -= n;
    return v;
}

// Whether byte `at` of a forward scan from `view.start` holds x.
bool holds_forward(const MtcBlockView &view, int at, std::uint64_t x) {
    std::uint64_t r = view.start;
    for (int i = view.first_byte; i < at; ++i) r += mtc_run_length(view.bytes[i]);
    return r <= x && x < r + mtc_run_length(view.bytes[at]);
}

bool holds_backward(const MtcBlockView &view, int at, std::uint64_t x) {
    std::uint64_t r = view.end;
    for (int i = view.length - 1; i > at; --i) r -= mtc_run_length(view.bytes[i]);
    return x < r && r - x <= mtc_run_length(view.bytes[at]);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    std::uint32_t starts[8];
    const std::uint32_t count = 1 + take<std::uint8_t>(data, size) % 8;
    starts[0] = 0;
    for (std::uint32_t i = 1; i < count; ++i) starts[i] = starts[i - 1] + 1 + take<std::uint32_t>(data, size) % 100000;
    const std::uint64_t x = take<std::uint32_t>(data, size) % (starts[count - 1] + 200000);
    const MtcScanPlan plan = mtc_scan_plan(starts, count, x);
    if (plan.block >= count || starts[plan.block] > x) std::abort();
    if (plan.backwards && (plan.block + 1 >= count || starts[plan.block + 1] <= x)) std::abort();

    const std::uint16_t first = take<std::uint16_t>(data, size);
    const std::size_t length = std::min<std::size_t>(size, MTC_BLOCK_SIZE);
    // A copy of its own, so that any read past `length` is caught.
    std::vector<std::uint8_t> bytes(data, data + length);
    MtcBlockView view;
    view.bytes = bytes.data();
    view.length = static_cast<int>(length);
    view.first_byte = first % (MTC_BLOCK_SIZE + 1);
    view.start = starts[plan.block];
    view.end = plan.block + 1 < count ? starts[plan.block + 1] : x + 1 + first;
    for (bool backwards : {false, true}) {
        const int at = mtc_token_position(view, backwards, x);
        if (at < 0 || at >= view.length) continue;
        if (!backwards && (at < view.first_byte || !holds_forward(view, at, x))) std::abort();
        if (backwards && !holds_backward(view, at, x)) std::abort();
    }
    return 0;
}
