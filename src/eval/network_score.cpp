/*
 * Turns the two accumulator views into a score in three stages: clip, hidden layer, output layer.
 * network_score picks the bucket from the piece count and calls network_raw_output, which fills
 * one Hidden array either through the plain loops or through an AVX2 instance matched to the
 * network's width and hidden size. Both routes finish each unit in hidden_unit and share the
 * scalar output layer, so they differ only in how they clip and sum. No state is kept between
 * calls.
 */
#include "eval/network_score.h"

#include <algorithm>
#include <cstdint>
#include <immintrin.h>

namespace {

using HeadInput = std::uint8_t[2 * NETWORK_MAX_WIDTH];
using Hidden = std::int32_t[NETWORK_MAX_HIDDEN];

// Sums stay in 64 bits until clipped, so no bias of a file can overflow them.
int clip(long long v) { return static_cast<int>(std::clamp<long long>(v, 0, NETWORK_CLIP)); }

// Rows lie bucket after bucket and unit after unit: with 32 hidden units, unit 5 of bucket 2 is
// row 2 * 32 + 5 = 69.
const std::int8_t *hidden_row(const Network &net, int bucket, int unit) {
    const auto row = static_cast<std::size_t>(bucket) * static_cast<std::size_t>(net.size.hidden) + static_cast<std::size_t>(unit);
    return net.hidden_weights.data() + row * static_cast<std::size_t>(net.size.head_inputs());
}

// The bias is widened first so that the addition runs in 64 bits; a negative sum stays negative
// through the shift and is clipped to 0.
int hidden_unit(const Network &net, int bucket, int unit, std::int32_t dot) {
    const long long bias = net.hidden_bias[static_cast<std::size_t>(bucket * net.size.hidden + unit)];
    return clip((bias + dot) >> NETWORK_HIDDEN_SHIFT);
}

// Clipping must come before the cast to a byte: a sum of -5 would otherwise wrap to 251 instead of
// becoming 0.
void head_input_plain(const Network &net, const Accumulator &acc, int side, HeadInput &in) {
    const int width = net.size.width;
    for (int j = 0; j < width; ++j) {
        in[j] = static_cast<std::uint8_t>(clip(acc.view[side][j]));
        in[width + j] = static_cast<std::uint8_t>(clip(acc.view[side ^ 1][j]));
    }
}

void hidden_plain(const Network &net, const HeadInput &in, int bucket, Hidden &out) {
    const int inputs = net.size.head_inputs();
    for (int u = 0; u < net.size.hidden; ++u) {
        const std::int8_t *w = hidden_row(net, bucket, u);
        std::int32_t dot = 0;  // at most 512 * 127 * 128 in size
        for (int i = 0; i < inputs; ++i) dot += in[i] * w[i];
        out[u] = hidden_unit(net, bucket, u, dot);
    }
}

// Clips one view into bytes, keeping the order of the sums (packus works
// within 128-bit lanes, so the quarters are put back in order).
template <int WIDTH>
__attribute__((target("avx2"))) void clip_view_avx2(const std::int16_t *v, std::uint8_t *out) {
    static_assert(WIDTH % 32 == 0);
    const __m256i ceiling = _mm256_set1_epi8(NETWORK_CLIP);
    for (int j = 0; j < WIDTH; j += 32) {
        const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(v + j));
        const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(v + j + 16));
        __m256i packed = _mm256_packus_epi16(a, b);  // saturates to 0..255
        // packus leaves the quarters as a low, b low, a high, b high; 0xD8 selects 0, 2, 1, 3,
        // which gives a whole and then b whole.
        packed = _mm256_permute4x64_epi64(packed, 0xD8);
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(out + j), _mm256_min_epu8(packed, ceiling));
    }
}

// Each product pair of maddubs is at most 2 * 127 * 128 in size, inside
// int16, so no sum saturates and the dot products equal the plain loop's.
// Eight units at a time share each load of the inputs; their eight sums
// are folded into one register.
template <int WIDTH, int HIDDEN>
__attribute__((target("avx2"))) void hidden_avx2(const Network &net, const HeadInput &in, int bucket, Hidden &out) {
    constexpr int GROUP = 8, INPUTS = 2 * WIDTH;
    static_assert(HIDDEN % GROUP == 0 && INPUTS % 32 == 0);
    const __m256i ones = _mm256_set1_epi16(1);
    // Rows are stepped by INPUTS from here on, so the template sizes must be those of net.size, or
    // weights of other units would be read.
    const std::int8_t *rows = hidden_row(net, bucket, 0);
    for (int u0 = 0; u0 < HIDDEN; u0 += GROUP) {
        __m256i sum[GROUP];
        for (__m256i &s : sum) s = _mm256_setzero_si256();
        for (int i = 0; i < INPUTS; i += 32) {
            const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(in + i));
            for (int g = 0; g < GROUP; ++g) {
                const __m256i y = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(rows + (u0 + g) * INPUTS + i));
                // maddubs takes its first operand as unsigned and its second as signed, so inputs
                // and weights cannot change places. madd with ones then widens the 16-bit pair
                // sums to 32 bits before they accumulate.
                sum[g] = _mm256_add_epi32(sum[g], _mm256_madd_epi16(_mm256_maddubs_epi16(x, y), ones));
            }
        }
        const __m256i s01 = _mm256_hadd_epi32(sum[0], sum[1]), s23 = _mm256_hadd_epi32(sum[2], sum[3]);
        const __m256i s45 = _mm256_hadd_epi32(sum[4], sum[5]), s67 = _mm256_hadd_epi32(sum[6], sum[7]);
        const __m256i s0123 = _mm256_hadd_epi32(s01, s23), s4567 = _mm256_hadd_epi32(s45, s67);
        // Low lanes hold the first halves of the sums, high lanes the second.
        const __m256i dots = _mm256_add_epi32(_mm256_permute2x128_si256(s0123, s4567, 0x20),
                                              _mm256_permute2x128_si256(s0123, s4567, 0x31));
        // The aligned store below requires a 32-byte boundary.
        alignas(32) std::int32_t dot[GROUP];
        _mm256_store_si256(reinterpret_cast<__m256i *>(dot), dots);
        for (int g = 0; g < GROUP; ++g) out[u0 + g] = hidden_unit(net, bucket, u0 + g, dot[g]);
    }
}

// The second view starts at WIDTH, not at NETWORK_MAX_WIDTH, so a narrow network's inputs stay
// contiguous, as its weight rows expect.
template <int WIDTH, int HIDDEN>
__attribute__((target("avx2"))) void head_avx2(const Network &net, const Accumulator &acc, int side, int bucket,
                                                Hidden &out) {
    alignas(32) HeadInput in;
    clip_view_avx2<WIDTH>(acc.view[side], in);
    clip_view_avx2<WIDTH>(acc.view[side ^ 1], in + WIDTH);
    hidden_avx2<WIDTH, HIDDEN>(net, in, bucket, out);
}

// Turns the run-time size into a template argument. The default case stands for 32 units, so the
// size must already be an allowed one.
template <int WIDTH>
void head_avx2_of_width(const Network &net, const Accumulator &acc, int side, int bucket, Hidden &out) {
    switch (net.size.hidden) {
    case 8: return head_avx2<WIDTH, 8>(net, acc, side, bucket, out);
    case 16: return head_avx2<WIDTH, 16>(net, acc, side, bucket, out);
    default: return head_avx2<WIDTH, 32>(net, acc, side, bucket, out);
    }
}

// One instance per allowed size (network_size_allowed).
void head_avx2_of_size(const Network &net, const Accumulator &acc, int side, int bucket, Hidden &out) {
    switch (net.size.width) {
    case 32: return head_avx2_of_width<32>(net, acc, side, bucket, out);
    case 64: return head_avx2_of_width<64>(net, acc, side, bucket, out);
    case 128: return head_avx2_of_width<128>(net, acc, side, bucket, out);
    default: return head_avx2_of_width<256>(net, acc, side, bucket, out);
    }
}

}  // namespace

// The caller must pass a level this processor can run; it is not checked here.
long long network_raw_output(const Network &net, const Accumulator &acc, int side, int bucket, SimdLevel level) {
    Hidden hidden;
    if (level == SimdLevel::avx2) {
        head_avx2_of_size(net, acc, side, bucket, hidden);
    } else {
        alignas(32) HeadInput in;
        head_input_plain(net, acc, side, in);
        hidden_plain(net, in, bucket, hidden);
    }
    // Summed in 64 bits: 32 units of 127 times a 16-bit weight reach about 133 million, which a
    // large 32-bit bias could carry past the int range.
    long long sum = net.output_bias[static_cast<std::size_t>(bucket)];
    const std::int16_t *w = net.output_weights.data() + bucket * net.size.hidden;
    for (int u = 0; u < net.size.hidden; ++u) sum += static_cast<long long>(hidden[u]) * w[u];
    return sum;
}

int network_score(const Network &net, const Accumulator &acc, const Position &p, int side, SimdLevel level) {
    const int bucket = network_bucket(bit_count(p.black | p.white));
    const long long units = network_raw_output(net, acc, side, bucket, level) / NETWORK_OUTPUT_DIVISOR;
    // Bounded while still 64 bits wide, so the narrowing to int cannot change the value.
    const int bounded = static_cast<int>(std::clamp<long long>(units, -NETWORK_SCORE_LIMIT, NETWORK_SCORE_LIMIT));
    // Division truncates towards zero, so 37 becomes 36 and -37 becomes -36: the score turns even
    // without leaving the bounds or favouring a sign.
    return 2 * (bounded / 2);
}
