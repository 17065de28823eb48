#pragma once
// The positions of `bench`: openings, middle games with captures pending,
// endgames and king endings. Their node count is the engine's signature.

namespace cli {

inline constexpr int BENCH_POSITION_COUNT = 24;
extern const char *const BENCH_POSITIONS[BENCH_POSITION_COUNT];

}  // namespace cli
