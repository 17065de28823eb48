#pragma once
// Run statistics of stored values, gathered window by window, the material
// the token catalogs are derived from.
//
// Each window (at most 65536 positions of one slice) is mapped to raw values
// by its own frequency vmap, as a block would be, and counts: runs of each
// raw value by length, runs of raw 0 followed by another value (by length and
// the value that follows), and the raw patterns of four positions that start
// at short runs, and those of six positions of raw 0 and 1 only.

#include <cstdint>
#include <map>
#include <span>
#include <vector>

// Keys of the counts: the kind in the upper bits, a length or a pattern code below.
enum RunKey : std::uint32_t {
    KEY_RUN = 0,     // + raw value 0..2: runs of that raw value
    KEY_BREAK = 3,   // + raw value 1..2 - 1: runs of raw 0 then that raw value
    KEY_PATTERN = 5, // four raw values starting at a run of at most 3 positions
    KEY_BINARY = 6,  // six raw values 0 or 1 starting there (bit i: position i)
};
inline std::uint32_t run_key(std::uint32_t kind, std::uint32_t low) { return kind << 16 | low; }

struct WindowStatistics {
    std::uint64_t positions = 0;
    std::uint64_t runs = 0;
    std::uint64_t short_positions = 0;  // in runs of at most 3
    std::vector<std::pair<std::uint32_t, std::uint32_t>> counts;  // (key, count), keys rising
};

inline constexpr std::size_t STATISTICS_WINDOW = 65536;

// Appends the windows of one slice's stored values.
void add_window_statistics(std::span<const std::uint8_t> values, std::vector<WindowStatistics> &out);

// The statistics of one class of windows, added up.
struct ClassStatistics {
    std::uint64_t positions = 0;
    std::uint64_t runs = 0;
    std::uint64_t short_positions = 0;
    std::map<std::uint32_t, std::uint64_t> counts;
};

// Sorts the windows from the longest runs (positions per run) to the
// shortest and cuts them into `classes` groups of about equal run counts,
// that is of about equal numbers of tokens: class 0 holds the longest runs.
std::vector<ClassStatistics> class_statistics(const std::vector<WindowStatistics> &windows, int classes);
