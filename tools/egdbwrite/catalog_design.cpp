/*
 * Designs token catalogs from the statistics of position classes: each of the 256 byte values gets
 * one token, and the definitions go into a pool that the catalogs share. For one class,
 * design_catalog picks short patterns first, shares the remaining bytes among run and break
 * lengths, and fills gaps until 256 tokens are planned. design_catalogs repeats this for the
 * classes on ever coarser length grids until the pool fits its fixed size, then pads it.
 * catalog_token goes the other way and reads one token back from a finished set.
 */
#include "egdbwrite/catalog_design.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

namespace {

constexpr std::uint32_t EXACT_LENGTHS = 64;
constexpr int TOKENS = 256;

// Every length up to 64, then lengths that grow by `ratio` but by at least 1, ending at
// LONGEST_TOKEN. A ratio of 1.5 goes on with 96, 144, 216; with 1.001 the least step takes over
// and gives 65, 66, 67.
std::vector<std::uint32_t> length_grid(double ratio) {
    std::vector<std::uint32_t> grid;
    for (std::uint32_t l = 1; l <= EXACT_LENGTHS; ++l) grid.push_back(l);
    double l = EXACT_LENGTHS;
    while (grid.back() < LONGEST_TOKEN) {
        l = std::max(l * ratio, static_cast<double>(grid.back() + 1));
        grid.push_back(std::min<std::uint32_t>(LONGEST_TOKEN, static_cast<std::uint32_t>(l)));
    }
    return grid;
}

// Rounds down to a grid length; `length` must be at least 1, or there is no entry to step back to.
std::uint32_t snap(const std::vector<std::uint32_t> &grid, std::uint32_t length) {
    return *(std::upper_bound(grid.begin(), grid.end(), length) - 1);
}

using Histogram = std::vector<std::pair<std::uint32_t, std::uint64_t>>;  // (length, count), lengths rising

Histogram histogram(const ClassStatistics &s, std::uint32_t kind, std::uint32_t shortest) {
    Histogram h;
    for (auto it = s.counts.lower_bound(run_key(kind, shortest)); it != s.counts.end() && (it->first >> 16) == kind;
         ++it)
        h.emplace_back(it->first & 0xffff, it->second);
    return h;
}

std::uint64_t total(const Histogram &h) {
    std::uint64_t t = 0;
    for (const auto &[length, count] : h) t += count;
    return t;
}

// Lengths at equal steps of the distribution (and its longest), on the grid.
std::set<std::uint32_t> quantile_lengths(const Histogram &h, int slots, const std::vector<std::uint32_t> &grid) {
    std::set<std::uint32_t> out;
    const std::uint64_t t = total(h);
    if (slots <= 0 || t == 0) return out;
    out.insert(snap(grid, h.back().first));
    std::uint64_t seen = 0;
    std::size_t i = 0;
    for (int j = 0; j < slots - 1; ++j) {
        // With 5 slots and a total of 100 the targets are 12.5, 37.5, 62.5 and 87.5. They rise, so
        // `seen` and `i` carry over from one to the next.
        const double target = (j + 0.5) * static_cast<double>(t) / (slots - 1);
        while (i + 1 < h.size() && static_cast<double>(seen + h[i].second) < target) seen += h[i++].second;
        // Several targets can land on one length, so the set may hold fewer than `slots`;
        // design_catalog fills the bytes left over.
        out.insert(snap(grid, h[i].first));
    }
    return out;
}

// Shares `slots` out in proportion to the weights, the largest remainders first.
std::vector<int> share_out(const std::vector<double> &weights, int slots) {
    double sum = 0;
    for (double w : weights) sum += w;
    std::vector<int> out(weights.size(), 0);
    if (sum <= 0) return out;
    std::vector<std::pair<double, std::size_t>> rest;
    int given = 0;
    for (std::size_t g = 0; g < weights.size(); ++g) {
        // For 10 slots and weights 5, 3 and 3 the exact shares are 4.55, 2.73 and 2.73: first 4, 2
        // and 2 are given, then one more each to the second and third.
        const double exact = slots * weights[g] / sum;
        out[g] = static_cast<int>(exact);
        given += out[g];
        rest.emplace_back(exact - out[g], g);
    }
    std::stable_sort(rest.begin(), rest.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
    for (std::size_t k = 0; given < slots; ++k, ++given) ++out[rest[k % rest.size()].second];
    return out;
}

bool is_constant(unsigned code, int count) {
    for (int i = 1; i < count; ++i)
        if (((code >> (2 * i)) & 3) != (code & 3)) return false;
    return true;
}

bool uses_raw3(unsigned code, int count) {
    for (int i = 0; i < count; ++i)
        if (((code >> (2 * i)) & 3) == 3) return true;
    return false;
}

// Non-constant patterns over raw 0 to 2 of `count` positions, codes rising.
std::vector<unsigned> patterns_of(int count) {
    std::vector<unsigned> out;
    for (unsigned code = 0; code < (1u << (2 * count)); ++code)
        if (!is_constant(code, count) && !uses_raw3(code, count)) out.push_back(code);
    return out;
}

// Runs of a single position are not kept here: planned counts them and tokens_of writes them for
// each raw value.
struct Plan {
    std::array<std::set<std::uint32_t>, 3> runs;    // raw 0..2, lengths from 2
    std::array<std::set<std::uint32_t>, 2> breaks;  // raw 1..2: lengths of the raw-0 run before it
    std::vector<std::pair<unsigned, int>> patterns; // (code, count)
    std::vector<std::pair<unsigned, int>> binaries; // (bits, count) of 5 and 6 positions
};

// At most 6 + 24 + 78 patterns and 30 + 62 binaries are chosen, 200 in all, so 56 bytes or more
// remain for the runs and breaks.
void choose_patterns(const ClassStatistics &s, Plan &plan) {
    const double short_share = s.positions ? static_cast<double>(s.short_positions) / s.positions : 0;
    for (unsigned code : patterns_of(2)) plan.patterns.emplace_back(code, 2);
    if (short_share >= 0.03)
        for (unsigned code : patterns_of(3)) plan.patterns.emplace_back(code, 3);
    // There are 78 mixed patterns of four positions, 81 codes less the 3 constant ones. A short
    // share of 0.2 allows 39 of them, and 0.4 or more allows all that were seen.
    const int fours = static_cast<int>(std::lround(78 * std::min(1.0, short_share / 0.4)));
    std::vector<std::pair<std::uint64_t, unsigned>> seen;
    for (unsigned code : patterns_of(4)) {
        const auto it = s.counts.find(run_key(KEY_PATTERN, code));
        if (it != s.counts.end()) seen.emplace_back(it->second, code);
    }
    std::stable_sort(seen.begin(), seen.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
    for (int i = 0; i < fours && i < static_cast<int>(seen.size()); ++i) plan.patterns.emplace_back(seen[i].second, 4);
    // Longer patterns of two raw values for the most mixed classes: all of
    // five positions, and the commonest of six.
    if (short_share < 0.15) return;
    for (unsigned bits = 1; bits + 1 < 32; ++bits) plan.binaries.emplace_back(bits, 5);
    // Grows from 0 at a share of 0.15 to all 62 mixed patterns at 0.4; a share of 0.2 gives 12.
    const int sixes = static_cast<int>(std::lround(62 * std::min(1.0, (short_share - 0.15) / 0.25)));
    std::vector<std::pair<std::uint64_t, unsigned>> six;
    for (unsigned bits = 1; bits + 1 < 64; ++bits) {
        const auto it = s.counts.find(run_key(KEY_BINARY, bits));
        if (it != s.counts.end()) six.emplace_back(it->second, bits);
    }
    std::stable_sort(six.begin(), six.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
    for (int i = 0; i < sixes && i < static_cast<int>(six.size()); ++i) plan.binaries.emplace_back(six[i].second, 6);
}

// Fills the widest gap (by ratio) of a raw value's lengths with the grid
// length nearest its geometric middle; false when no gap is left.
bool fill_widest_gap(std::set<std::uint32_t> &lengths, const std::vector<std::uint32_t> &grid) {
    std::vector<std::uint32_t> l(lengths.begin(), lengths.end());
    // The 1 here and LONGEST_TOKEN + 1 below are outer bounds, so an empty set still has one gap
    // to fill.
    l.insert(l.begin(), 1);
    if (l.back() < LONGEST_TOKEN) l.push_back(LONGEST_TOKEN + 1);
    double best = 1;
    std::uint32_t pick = 0;
    for (std::size_t i = 0; i + 1 < l.size(); ++i) {
        // A gap from 10 to 40 has its middle at 20 and a ratio of 4.
        const auto middle = static_cast<std::uint32_t>(std::sqrt(static_cast<double>(l[i]) * l[i + 1]));
        std::uint32_t g = snap(grid, std::max(middle, l[i] + 1));
        // On a coarse grid, rounding down can fall back to the lower end of the gap; the next grid
        // length up is tried instead.
        if (g <= l[i]) g = *std::upper_bound(grid.begin(), grid.end(), l[i]);
        if (g >= l[i + 1] || g > LONGEST_TOKEN) continue;
        const double ratio = static_cast<double>(l[i + 1]) / l[i];
        if (ratio > best) best = ratio, pick = g;
    }
    if (pick == 0) return false;
    lengths.insert(pick);
    return true;
}

// Must agree with the number of tokens that tokens_of writes, since design_catalog stops at 256 by
// this count.
std::size_t planned(const Plan &p, int raw_values) {
    std::size_t n = p.patterns.size() + p.binaries.size() + static_cast<std::size_t>(raw_values);
    for (const auto &r : p.runs) n += r.size();
    for (const auto &b : p.breaks) n += b.size();
    return n;
}

// A token's place in this list becomes its byte value, so changing the order changes what the
// bytes mean.
std::vector<TokenDefinition> tokens_of(const Plan &plan, int raw_values) {
    std::vector<TokenDefinition> out;
    auto runs_of = [&](int raw) {
        out.push_back({{static_cast<std::uint8_t>(raw), 1}});
        for (std::uint32_t l : plan.runs[raw]) out.push_back({{static_cast<std::uint8_t>(raw), static_cast<std::uint16_t>(l)}});
    };
    runs_of(0);
    for (int k = 0; k < 2; ++k)
        for (std::uint32_t a : plan.breaks[k])
            out.push_back({{0, static_cast<std::uint16_t>(a)}, {static_cast<std::uint8_t>(k + 1), 1}});
    runs_of(1);
    runs_of(2);
    for (const auto &[code, count] : plan.patterns) out.push_back(pattern_definition(code, count));
    for (const auto &[bits, count] : plan.binaries) out.push_back(binary_definition(bits, count));
    for (int raw = 3; raw < raw_values; ++raw) out.push_back({{static_cast<std::uint8_t>(raw), 1}});
    return out;
}

}  // namespace

std::vector<TokenDefinition> design_catalog(const ClassStatistics &s, double grid_ratio, int raw_values) {
    const std::vector<std::uint32_t> grid = length_grid(grid_ratio);
    Plan plan;
    choose_patterns(s, plan);
    // Breaks of up to 3 zeros are patterns already.
    std::array<Histogram, 5> groups{histogram(s, KEY_RUN + 0, 2), histogram(s, KEY_RUN + 1, 2),
                                    histogram(s, KEY_RUN + 2, 2), histogram(s, KEY_BREAK + 0, 4),
                                    histogram(s, KEY_BREAK + 1, 4)};
    std::vector<double> weights;
    // The square root damps the large groups: 100 times the count earns only 10 times the slots.
    for (const Histogram &h : groups) weights.push_back(std::sqrt(static_cast<double>(total(h))));
    const int free_slots = TOKENS - static_cast<int>(planned(plan, raw_values));
    const std::vector<int> slots = share_out(weights, free_slots);
    for (int r = 0; r < 3; ++r) plan.runs[r] = quantile_lengths(groups[r], slots[r], grid);
    for (int k = 0; k < 2; ++k) plan.breaks[k] = quantile_lengths(groups[3 + k], slots[3 + k], grid);
    for (auto &r : plan.runs) r.erase(1);
    // Each success adds one length, so the count stops at exactly 256. Raw 0 is filled until it
    // has no gap left, and only then raw 1 and raw 2.
    for (int raw = 0; planned(plan, raw_values) < TOKENS;)
        if (!fill_widest_gap(plan.runs[raw], grid)) raw = (raw + 1) % 3;
    return tokens_of(plan, raw_values);
}

namespace {

struct PoolBuilder {
    std::vector<std::uint8_t> pool;
    // Compares entry by entry on raw value and length, so equal definitions from different
    // catalogs share one offset.
    std::map<TokenDefinition, std::uint16_t, bool (*)(const TokenDefinition &, const TokenDefinition &)> offsets{
        [](const TokenDefinition &a, const TokenDefinition &b) {
            return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                                [](const TokenEntry &x, const TokenEntry &y) {
                                                    return std::pair(x.raw, x.length) < std::pair(y.raw, y.length);
                                                });
        }};

    // A run of 300 positions of raw 0 becomes the bytes 0, 44, 1 and the end byte 1, as 300 = 44 +
    // 256.
    void append(const TokenDefinition &d) {
        for (const TokenEntry &e : d) {
            pool.push_back(e.raw);
            pool.push_back(static_cast<std::uint8_t>(e.length & 0xff));
            pool.push_back(static_cast<std::uint8_t>(e.length >> 8));
        }
        pool.push_back(d.size() == 1 ? 1 : 6);  // end byte: 1 after a plain run, 6 after a mixed token
    }

    std::uint16_t offset_of(const TokenDefinition &d) {
        const auto it = offsets.find(d);
        if (it != offsets.end()) return it->second;
        // Taken before append, so it points at the definition's first byte. It has 16 bits, so the
        // pool size asked for must not exceed 65536.
        const auto at = static_cast<std::uint16_t>(pool.size());
        offsets.emplace(d, at);
        append(d);
        return at;
    }
};

// Reserve definitions (runs of one position of raw 0, never referenced)
// that make the pool exactly `size` bytes. A definition of e entries takes
// 3e + 1 bytes, so n definitions with n = missing mod 3 (3 for 0) fill any
// gap of at least 4n bytes.
int reserve_definitions(std::size_t missing) {
    // A gap of 10 takes one definition of 3 entries. A gap of 5 would need two definitions of at
    // least 4 bytes each, so it gives -1.
    const int n = missing % 3 == 0 ? 3 : static_cast<int>(missing % 3);
    return missing >= 4u * static_cast<std::size_t>(n) ? n : -1;
}

// The pool must not be larger than `size`, and reserve_definitions must accept the gap;
// design_catalogs checks both. A gap of 14 takes two definitions with 4 entries between them: 1 in
// the first (4 bytes) and 3 in the last (10 bytes).
void pad_pool(std::vector<std::uint8_t> &pool, std::size_t size) {
    const std::size_t missing = size - pool.size();
    if (missing == 0) return;
    const int n = reserve_definitions(missing);
    std::size_t entries_left = (missing - static_cast<std::size_t>(n)) / 3;
    for (int d = 0; d < n; ++d) {
        const std::size_t entries = d + 1 < n ? 1 : entries_left;
        entries_left -= entries;
        for (std::size_t e = 0; e < entries; ++e) pool.insert(pool.end(), {0, 1, 0});
        pool.push_back(1);
    }
}

}  // namespace

bool design_catalogs(const std::vector<ClassStatistics> &classes, const CatalogShape &shape, CatalogDesign &out,
                     std::string &error) {
    for (int step = 1; step <= 1000; ++step) {
        // Ratios go from 1.001 up to 2 and the first that fits is kept, so the lengths stay as
        // fine as the pool allows. Coarser grids round more lengths to the same value, which lets
        // catalogs share more definitions.
        const double ratio = 1.0 + 0.001 * step;
        PoolBuilder builder;
        std::vector<TokenCatalog> catalogs(static_cast<std::size_t>(shape.catalogs));
        for (int c = 0; c < shape.catalogs; ++c) {
            const std::vector<TokenDefinition> tokens = design_catalog(classes[c], ratio, shape.raw_values);
            for (int b = 0; b < TOKENS; ++b) {
                catalogs[c].run_length[b] = static_cast<std::uint16_t>(token_length(tokens[b]));
                catalogs[c].definition[b] = builder.offset_of(tokens[b]);
            }
        }
        const std::size_t used = builder.pool.size();
        // A pool slightly too small is turned down as well when whole definitions cannot fill the
        // gap, for example one of 5 bytes.
        if (used > shape.pool_size || (used < shape.pool_size && reserve_definitions(shape.pool_size - used) < 0)) continue;
        // `out` is written only once a grid fits, so a failure leaves it as it was.
        out.catalogs = std::move(catalogs);
        out.pool = std::move(builder.pool);
        out.used_pool = used;
        out.grid_ratio = ratio;
        pad_pool(out.pool, shape.pool_size);
        return true;
    }
    error = "no length grid lets the catalogs fit a pool of " + std::to_string(shape.pool_size) + " bytes";
    return false;
}

// Reads entries until their lengths add up to the token's run length, so the end byte is not
// needed. An entry of length 0 or the end of the pool stops it early, and the result then covers
// fewer positions.
TokenDefinition catalog_token(const TokenCatalogSet &set, int catalog, int b) {
    TokenDefinition d;
    std::size_t at = set.catalogs[catalog].definition[b];
    for (std::uint32_t sum = 0; sum < set.catalogs[catalog].run_length[b] && at + 3 <= set.pool.size(); at += 3) {
        const TokenEntry e{set.pool[at], static_cast<std::uint16_t>(set.pool[at + 1] | set.pool[at + 2] << 8)};
        if (e.length == 0) break;
        d.push_back(e);
        sum += e.length;
    }
    return d;
}
