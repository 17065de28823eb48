/*
 * Answers whether AVX2 can run here; best_simd_level keeps its first answer in a static local for
 * later calls.
 */
#include "eval/simd_level.h"

bool simd_available(SimdLevel level) {
    if (level == SimdLevel::plain) return true;
#if defined(__x86_64__) || defined(__i386__)
    return __builtin_cpu_supports("avx2");
#else
    return false;
#endif
}

SimdLevel best_simd_level() {
    static const SimdLevel level = simd_available(SimdLevel::avx2) ? SimdLevel::avx2 : SimdLevel::plain;
    return level;
}
