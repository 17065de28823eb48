/*
 * Gathers counts of runs and patterns per window, then adds them up per class. Each window is cut
 * into runs, mapped to raw values by its own vmap and counted into a sorted map that becomes a
 * flat list. Classing comes afterwards, since it has to order all windows by average run length
 * and know the total number of runs before it can place the first one.
 */
#include "egdbwrite/run_statistics.h"

#include <algorithm>
#include <numeric>

#include "egdbwrite/block_vmap.h"
#include "egdbwrite/token_definition.h"
#include "egdbwrite/value_runs.h"

namespace {

void count_runs(const std::vector<ValueRun> &runs, const BlockVmap &vmap, WindowStatistics &w,
                std::map<std::uint32_t, std::uint32_t> &counts) {
    for (std::size_t i = 0; i < runs.size(); ++i) {
        const std::uint32_t raw = vmap.raw_of[runs[i].value];
        std::uint32_t length = runs[i].length;
        if (length <= 3) {
            w.short_positions += length;
            // The raw pattern of the next four positions, when the window has them.
            unsigned code = 0;
            int have = 0;
            // The pattern starts at this run and goes on into the following ones. Raw runs 0
            // twice, 1 once and 0 five times give 0, 0, 1, 0, which is code 16.
            for (std::size_t j = i; j < runs.size() && have < 4; ++j)
                for (std::uint32_t k = 0; k < runs[j].length && have < 4; ++k)
                    code |= static_cast<unsigned>(vmap.raw_of[runs[j].value]) << (2 * have++);
            if (have == 4) ++counts[run_key(KEY_PATTERN, code)];
            unsigned bits = 0;
            have = 0;
            // A raw value above 1 ends the collection, and fewer than six positions are not
            // counted.
            for (std::size_t j = i; j < runs.size() && have < 6 && vmap.raw_of[runs[j].value] <= 1; ++j)
                for (std::uint32_t k = 0; k < runs[j].length && have < 6; ++k)
                    bits |= static_cast<unsigned>(vmap.raw_of[runs[j].value]) << have++;
            if (have == 6) ++counts[run_key(KEY_BINARY, bits)];
        }
        // This must come before the loop below, which shortens length. The last run of a window
        // has no follower and so counts as no break.
        if (raw == 0 && i + 1 < runs.size() && length < LONGEST_TOKEN) {
            // The follower must not be raw 0, or the key would fall on the one for runs of raw 2.
            const std::uint32_t next = vmap.raw_of[runs[i + 1].value];
            ++counts[run_key(KEY_BREAK + next - 1, length)];
        }
        // Long runs are counted as the tokens they need: twice LONGEST_TOKEN plus 5 counts two of
        // the longest and one of 5. A run of exactly LONGEST_TOKEN stays whole.
        for (; length > LONGEST_TOKEN; length -= LONGEST_TOKEN) ++counts[run_key(KEY_RUN + raw, LONGEST_TOKEN)];
        ++counts[run_key(KEY_RUN + raw, length)];
    }
}

}  // namespace

void add_window_statistics(std::span<const std::uint8_t> values, std::vector<WindowStatistics> &out) {
    // Windows start afresh with each call, so none spans two slices. 150000 values give windows of
    // 65536, 65536 and 18928.
    for (std::size_t begin = 0; begin < values.size(); begin += STATISTICS_WINDOW) {
        const std::size_t end = std::min(values.size(), begin + STATISTICS_WINDOW);
        const std::vector<ValueRun> runs = value_runs(values.subspan(begin, end - begin));
        WindowStatistics w;
        w.positions = end - begin;
        w.runs = runs.size();
        std::map<std::uint32_t, std::uint32_t> counts;
        count_runs(runs, frequency_vmap(runs), w, counts);
        w.counts.assign(counts.begin(), counts.end());
        out.push_back(std::move(w));
    }
}

std::vector<ClassStatistics> class_statistics(const std::vector<WindowStatistics> &windows, int classes) {
    std::vector<std::size_t> order(windows.size());
    std::iota(order.begin(), order.end(), 0);
    // Positions per run, compared without division; ties keep the window order.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return windows[a].positions * windows[b].runs > windows[b].positions * windows[a].runs;
    });
    std::uint64_t total = 0;
    for (const WindowStatistics &w : windows) total += w.runs;
    std::vector<ClassStatistics> out(static_cast<std::size_t>(classes));
    std::uint64_t before = 0;
    for (std::size_t i : order) {
        const WindowStatistics &w = windows[i];
        // The runs before a window choose its class, so a window is never split. With 100 runs in
        // all and 4 classes, a window after 30 runs goes to class 30 * 4 / 100 = 1.
        const auto c = static_cast<std::size_t>(total == 0 ? 0 : before * static_cast<std::uint64_t>(classes) / total);
        before += w.runs;
        // The clamp holds windows that come once all runs are used up, and needs at least one
        // class.
        ClassStatistics &s = out[std::min(c, out.size() - 1)];
        s.positions += w.positions;
        s.runs += w.runs;
        s.short_positions += w.short_positions;
        for (const auto &[key, count] : w.counts) s.counts[key] += count;
    }
    return out;
}
