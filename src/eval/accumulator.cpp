/*
 * Builds the first-layer sums by adding and subtracting rows of the input weights. A refresh
 * starts from the bias and adds a row per active input; an update starts from the parent's sums
 * and applies just the rows that differ. Both go through one function that chooses between plain
 * and AVX2 code, which must agree bit for bit because an accumulator may be carried on by either.
 */
#include "eval/accumulator.h"

#include <immintrin.h>

#include "eval/network_features.h"

namespace {

// The weights are stored row by row, so input `feature` starts at feature * width.
const std::int16_t *input_row(const Network &net, int feature) {
    return net.input_weights.data() + static_cast<std::size_t>(feature) * static_cast<std::size_t>(net.size.width);
}

// to = from + the rows of `added` - the rows of `removed`, wrapping as int16.
void apply_plain(const Network &net, const std::int16_t *from, std::int16_t *to, const FeatureList &added,
                 const FeatureList &removed) {
    const int width = net.size.width;
    // Summing in 32 bits avoids overflow on the way, and the final cast keeps the low 16 bits as
    // the vector code does: 32767 + 1 becomes -32768 in both.
    std::int32_t sum[NETWORK_MAX_WIDTH];
    for (int j = 0; j < width; ++j) sum[j] = from[j];
    for (int k = 0; k < added.count; ++k) {
        const std::int16_t *row = input_row(net, added.index[k]);
        for (int j = 0; j < width; ++j) sum[j] += row[j];
    }
    for (int k = 0; k < removed.count; ++k) {
        const std::int16_t *row = input_row(net, removed.index[k]);
        for (int j = 0; j < width; ++j) sum[j] -= row[j];
    }
    for (int j = 0; j < width; ++j) to[j] = static_cast<std::int16_t>(sum[j]);
}

// The width is a constant of each instance, so that the loop over it unrolls.
template <int WIDTH>
__attribute__((target("avx2"))) void apply_avx2(const Network &net, const std::int16_t *from, std::int16_t *to,
                                                 const FeatureList &added, const FeatureList &removed) {
    constexpr int LANES = 16;
    static_assert(WIDTH % LANES == 0);
    // Each block of 16 sums gets all its rows before it is stored, and later blocks read other
    // elements, so `from` and `to` may be the same array. Width 32 takes 2 blocks, width 256 takes
    // 16.
    for (int j = 0; j < WIDTH; j += LANES) {
        // Unaligned loads are needed because the bias and the weights lie in ordinary vectors.
        __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(from + j));
        for (int k = 0; k < added.count; ++k)
            v = _mm256_add_epi16(v, _mm256_loadu_si256(reinterpret_cast<const __m256i *>(input_row(net, added.index[k]) + j)));
        for (int k = 0; k < removed.count; ++k)
            v = _mm256_sub_epi16(v, _mm256_loadu_si256(reinterpret_cast<const __m256i *>(input_row(net, removed.index[k]) + j)));
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(to + j), v);
    }
}

void apply(const Network &net, const std::int16_t *from, std::int16_t *to, const FeatureList &added,
           const FeatureList &removed, SimdLevel level) {
    if (level != SimdLevel::avx2) return apply_plain(net, from, to, added, removed);
    switch (net.size.width) {
    case 32: return apply_avx2<32>(net, from, to, added, removed);
    case 64: return apply_avx2<64>(net, from, to, added, removed);
    case 128: return apply_avx2<128>(net, from, to, added, removed);
    // Of the allowed widths only 256 is left; a new width needs its own case above.
    default: return apply_avx2<256>(net, from, to, added, removed);
    }
}

}  // namespace

void refresh_accumulator(const Network &net, const Position &p, Accumulator &acc, SimdLevel level) {
    FeatureList none;
    for (int view : {BLACK, WHITE}) {
        FeatureList active;
        active_features(p, view, active);
        apply(net, net.input_bias.data(), acc.view[view], active, none, level);
    }
}

void update_accumulator(const Network &net, const Position &before, const Position &after, const Accumulator &parent,
                        Accumulator &child, SimdLevel level) {
    for (int view : {BLACK, WHITE}) {
        FeatureList added, removed;
        changed_features(before, after, view, added, removed);
        // Each view depends on the same view of the parent alone, which lets an update run in
        // place.
        apply(net, parent.view[view], child.view[view], added, removed, level);
    }
}
