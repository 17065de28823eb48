/*
 * Turns the value codes of a slice into counts of wins, losses and draws, and formats them as one
 * line. Counts of several slices can be added up for a total.
 */
#include "egdbsolve/slice_summary.h"

#include <algorithm>

SliceCounts count_values(const ValueCode *values, std::uint64_t count) {
    std::uint64_t by_code[256] = {};
    // Tallying by code first leaves at most 256 codes to classify, however many positions there
    // are.
    for (std::uint64_t i = 0; i < count; ++i) ++by_code[values[i]];
    SliceCounts c;
    c.positions = count;
    for (int v = 0; v < 256; ++v) {
        // Without this skip, a winning code that no position has could raise longest_win.
        if (by_code[v] == 0) continue;
        if (is_draw(static_cast<ValueCode>(v))) c.draws += by_code[v];
        else if (is_win(static_cast<ValueCode>(v))) {
            c.wins += by_code[v];
            c.longest_win = std::max(c.longest_win, distance(static_cast<ValueCode>(v)));
        } else if (is_loss(static_cast<ValueCode>(v))) c.losses += by_code[v];
    }
    return c;
}

void add_counts(SliceCounts &total, const SliceCounts &more) {
    total.positions += more.positions;
    total.wins += more.wins;
    total.losses += more.losses;
    total.draws += more.draws;
    // A maximum, not a sum: 17 and 9 plies give 17.
    total.longest_win = std::max(total.longest_win, more.longest_win);
}

std::string summary_line(const SliceId &slice, const SliceCounts &c) {
    return material_name(slice.material) + " " + side_name(slice.side) + ": " + std::to_string(c.positions) +
           " positions, " + std::to_string(c.wins) + " wins, " + std::to_string(c.losses) + " losses, " +
           std::to_string(c.draws) + " draws, longest win " + std::to_string(c.longest_win) + " plies";
}
