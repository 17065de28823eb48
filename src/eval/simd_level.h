#pragma once
// Which code the network evaluation runs: plain C++ everywhere, or AVX2
// where the processor has it (checked at run time, so the program itself is
// built without -mavx2). Both give exactly the same numbers.

enum class SimdLevel { plain, avx2 };

// Whether this processor can run `level`.
bool simd_available(SimdLevel level);

// The fastest level this processor runs (checked once).
SimdLevel best_simd_level();
