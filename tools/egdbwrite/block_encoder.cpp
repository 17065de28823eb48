#include "egdbwrite/block_encoder.h"

#include <algorithm>
#include <functional>
#include <thread>

#include "egdbwrite/block_vmap.h"
#include "egdbwrite/optimal_parse.h"
#include "egdbwrite/stored_values.h"
#include "egdbwrite/token_definition.h"

namespace {

struct Cursor {
    std::size_t sub = 0;     // subslice
    std::size_t run = 0;     // run within it
    std::uint32_t into = 0;  // positions of that run already encoded
    std::uint64_t pos = 0;   // positions of the subslice already encoded
};

using Subslices = std::vector<std::vector<ValueRun>>;

// The longest entry of `v` not above `length` (v starts with length 1 when
// it is a run list); nullptr when none.
const LengthByte *longest_up_to(const std::vector<LengthByte> &v, std::uint64_t length) {
    auto it = std::upper_bound(v.begin(), v.end(), length,
                               [](std::uint64_t l, const LengthByte &e) { return l < e.length; });
    return it == v.begin() ? nullptr : &*(it - 1);
}

bool has_length(const std::vector<LengthByte> &v, std::uint64_t length, std::uint8_t &byte) {
    const LengthByte *e = longest_up_to(v, length);
    if (e == nullptr || e->length != length) return false;
    byte = e->byte;
    return true;
}

struct Token {
    std::uint8_t byte = 0;
    std::uint32_t length = 0;
};

// How far from `c` the positions can all be raw `raw` (looked-up ones of
// that raw value, never-probed ones of any), up to one more than the
// longest token; `stop` gets the raw value that ends the stretch, or -1.
std::uint64_t stretch(const std::vector<ValueRun> &runs, const Cursor &c, const BlockVmap &vmap, int raw, int &stop) {
    std::uint64_t length = 0;
    stop = -1;
    for (std::size_t r = c.run; r < runs.size() && length <= LONGEST_TOKEN; ++r) {
        const std::uint8_t v = runs[r].value;
        if (v != STORED_FREE && vmap.raw_of[v] != raw) {
            stop = vmap.raw_of[v];
            break;
        }
        length += runs[r].length - (r == c.run ? c.into : 0);
    }
    return length;
}

// The stored values of the next `count` positions from `c` (fewer at the
// end of the subslice); returns how many there are.
int next_values(const std::vector<ValueRun> &runs, const Cursor &c, int count, std::uint8_t *out) {
    int n = 0;
    std::size_t r = c.run;
    std::uint32_t into = c.into;
    while (n < count && r < runs.size()) {
        out[n++] = runs[r].value;
        if (++into == runs[r].length) ++r, into = 0;
    }
    return n;
}

Token binary_token(const std::vector<ValueRun> &runs, const Cursor &c, const EncoderCatalog &cat,
                   const BlockVmap &vmap, Token best);

// The next token at `c` (inside subslice c.sub, which has positions left):
// the one that covers the most positions, runs before breaks before
// patterns when they cover as many.
Token next_token(const std::vector<ValueRun> &runs, const Cursor &c, const EncoderCatalog &cat,
                 const BlockVmap &vmap) {
    Token best;
    const std::uint8_t here = runs[c.run].value;
    for (int raw = 0; raw < 3; ++raw) {
        if (here != STORED_FREE && vmap.raw_of[here] != raw) continue;
        int stop = -1;
        const std::uint64_t left = stretch(runs, c, vmap, raw, stop);
        const LengthByte *e = longest_up_to(cat.runs[raw], left);
        if (e != nullptr && e->length > best.length) best = {e->byte, e->length};
        if (raw != 0 || stop <= 0) continue;
        // A stretch of raw 0 ended by one other value: in one token when a
        // break has exactly this length, else a run token that leaves such
        // a length, when the run tokens alone would need more than one.
        std::uint8_t byte = 0;
        if (has_length(cat.breaks[stop], left, byte)) {
            if (left + 1 > best.length) best = {byte, static_cast<std::uint32_t>(left + 1)};
            continue;
        }
        const LengthByte *a = longest_up_to(cat.breaks[stop], left);
        if (a != nullptr && e != nullptr && e->length < left && has_length(cat.runs[0], left - a->length, byte))
            return {byte, static_cast<std::uint32_t>(left - a->length)};
    }
    if (best.length >= 6) return best;
    // A short pattern over the next positions.
    std::uint8_t next[4];
    const int count = next_values(runs, c, 4, next);
    unsigned code = 0, free = 0;
    int n = 0;
    for (; n < count; ++n) {
        if (next[n] == STORED_FREE)
            free |= 1u << n;
        else
            code |= static_cast<unsigned>(vmap.raw_of[next[n]]) << (2 * n);
    }
    const PatternByte p = cat.patterns[n][code][free];
    if (p.length > best.length) best = {p.byte, p.length};
    return best.length >= 6 ? best : binary_token(runs, c, cat, vmap, best);
}

// A pattern of raw 0 and 1 over up to six positions, when longer than `best`.
Token binary_token(const std::vector<ValueRun> &runs, const Cursor &c, const EncoderCatalog &cat,
                   const BlockVmap &vmap, Token best) {
    std::uint8_t next[6];
    const int count = next_values(runs, c, 6, next);
    unsigned bits = 0, free = 0;
    int n = 0;
    for (; n < count; ++n) {
        if (next[n] == STORED_FREE)
            free |= 1u << n;
        else if (vmap.raw_of[next[n]] <= 1)
            bits |= static_cast<unsigned>(vmap.raw_of[next[n]]) << n;
        else
            break;
    }
    const PatternByte p = cat.binaries[n][bits][free];
    if (p.length > best.length) best = {p.byte, p.length};
    return best;
}

void advance(const Subslices &subs, Cursor &c, std::uint32_t length) {
    c.pos += length;
    while (length > 0) {
        const std::uint32_t left = subs[c.sub][c.run].length - c.into;
        const std::uint32_t step = std::min(left, length);
        length -= step;
        c.into += step;
        if (c.into == subs[c.sub][c.run].length) ++c.run, c.into = 0;
    }
    if (c.run == subs[c.sub].size()) ++c.sub, c.run = 0, c.pos = 0;
}

struct Fill {
    std::uint64_t positions = 0;
    std::uint32_t bytes = 0;
    bool reached_end = false;
};

// Encodes one block from `c` under one catalog, each token the greedy one
// or, when `plan` is given, the plan's; when `out` is given the bytes are
// appended and the layouts recorded.
Fill fill_block(const Subslices &subs, Cursor c, const EncoderCatalog &cat, const BlockVmap &vmap,
                std::uint32_t limit, std::vector<std::uint8_t> *out = nullptr, std::vector<SubsliceLayout> *layouts = nullptr,
                std::uint32_t block = 0, std::uint8_t catalog = 0, Cursor *end = nullptr,
                const std::vector<ParsedToken> *plan = nullptr) {
    Fill f;
    if (plan != nullptr) limit = std::min(limit, static_cast<std::uint32_t>(plan->size()));
    while (f.bytes < limit && c.sub < subs.size()) {
        if (layouts != nullptr && (f.bytes == 0 || c.pos == 0)) {
            SubsliceLayout &l = (*layouts)[c.sub];
            if (c.pos == 0) l.first_block = block, l.start_offset = f.bytes;
            l.blocks.push_back({static_cast<std::uint32_t>(c.pos), catalog, vmap.byte});
        }
        const Token t = plan != nullptr ? Token{(*plan)[f.bytes].byte, (*plan)[f.bytes].length}
                                        : next_token(subs[c.sub], c, cat, vmap);
        if (out != nullptr) out->push_back(t.byte);
        f.positions += t.length;
        ++f.bytes;
        advance(subs, c, t.length);
    }
    f.reached_end = c.sub == subs.size();
    if (end != nullptr) *end = c;
    return f;
}

bool better(const Fill &a, const Fill &b) {
    if (a.reached_end != b.reached_end) return a.reached_end;
    return a.reached_end ? a.bytes < b.bytes : a.positions > b.positions;
}

// The value permutation of the next runs (up to 4096 of them).
BlockVmap vmap_ahead(const Subslices &subs, const Cursor &c) {
    std::array<std::uint64_t, 4> count{};
    std::size_t seen = 0;
    for (std::size_t s = c.sub; s < subs.size() && seen < 4096; ++s)
        for (std::size_t r = s == c.sub ? c.run : 0; r < subs[s].size() && seen < 4096; ++r, ++seen)
            count[subs[s][r].value & 3] += subs[s][r].length - (s == c.sub && r == c.run ? c.into : 0);
    return vmap_by_count(count);
}

// Tries every catalog on the first bytes of the block, then the few best
// on the whole block.
std::size_t best_catalog(const Subslices &subs, const Cursor &c, const std::vector<EncoderCatalog> &catalogs,
                         const BlockVmap &vmap, int jobs) {
    constexpr std::uint32_t PREFIX = 256;
    constexpr std::size_t FINALISTS = 4;
    std::vector<Fill> prefix(catalogs.size()), whole(catalogs.size());
    std::vector<std::size_t> order(catalogs.size());
    for (std::size_t k = 0; k < order.size(); ++k) order[k] = k;
    auto trial = [&](std::size_t first, std::size_t step, std::size_t count, std::uint32_t bytes,
                     std::vector<Fill> &fills) {
        for (std::size_t i = first; i < count; i += step)
            fills[order[i]] = fill_block(subs, c, catalogs[order[i]], vmap, bytes);
    };
    auto spread = [&](std::size_t count, std::uint32_t bytes, std::vector<Fill> &fills) {
        const auto threads = static_cast<std::size_t>(std::max(1, jobs));
        std::vector<std::thread> pool;
        for (std::size_t t = 1; t < threads; ++t) pool.emplace_back(trial, t, threads, count, bytes, std::ref(fills));
        trial(0, threads, count, bytes, fills);
        for (std::thread &t : pool) t.join();
    };
    spread(order.size(), PREFIX, prefix);
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return better(prefix[a], prefix[b]); });
    const std::size_t finalists = std::min(FINALISTS, order.size());
    spread(finalists, BLOCK_SIZE, whole);
    std::size_t best = order[0];
    for (std::size_t i = 1; i < finalists; ++i)
        if (better(whole[order[i]], whole[best]) ||
            (!better(whole[best], whole[order[i]]) && order[i] < best))
            best = order[i];
    return best;
}

// The positions ahead of `c`, at most `horizon` of them, as raw values.
ParseWindow window_at(const Subslices &subs, const Cursor &c, const BlockVmap &vmap, std::uint64_t horizon) {
    ParseWindow w;
    for (std::size_t s = c.sub; s < subs.size() && w.raw.size() < horizon; ++s) {
        for (std::size_t r = s == c.sub ? c.run : 0; r < subs[s].size() && w.raw.size() < horizon; ++r) {
            const std::uint8_t v = subs[s][r].value;
            const std::uint64_t length = subs[s][r].length - (s == c.sub && r == c.run ? c.into : 0);
            w.raw.insert(w.raw.end(), std::min<std::uint64_t>(length, horizon - w.raw.size()),
                         v == STORED_FREE ? RAW_FREE : vmap.raw_of[v]);
        }
        w.piece_end.resize(w.raw.size(), static_cast<std::uint32_t>(w.raw.size()));
    }
    return w;
}

// Blocks whose greedy tokens cover more positions are long runs, where the
// greedy choice is as good and a parse over every position would be slow.
constexpr std::uint64_t LONGEST_PARSED_BLOCK = 1u << 20;

// The tokens of the block at `c` with the most positions, when the block is
// short enough to parse; empty to keep the greedy tokens.
std::vector<ParsedToken> block_plan(const Subslices &subs, const Cursor &c, const EncoderCatalog &cat,
                                    const BlockVmap &vmap) {
    const Fill greedy = fill_block(subs, c, cat, vmap, BLOCK_SIZE);
    if (greedy.positions > LONGEST_PARSED_BLOCK) return {};
    std::uint64_t horizon = greedy.reached_end ? greedy.positions : 2 * greedy.positions + BLOCK_SIZE;
    for (;;) {
        const ParseWindow w = window_at(subs, c, vmap, horizon);
        std::vector<ParsedToken> tokens = optimal_parse(w, cat, BLOCK_SIZE);
        std::uint64_t covered = 0;
        for (const ParsedToken &t : tokens) covered += t.length;
        // A path that reaches the end of a window cut short might go further.
        if (covered < horizon || w.raw.size() < horizon) return tokens;
        // A plan that fills the widest window might leave the block short
        // of its bytes with positions still to come: keep the greedy tokens.
        if (horizon >= 4 * LONGEST_PARSED_BLOCK) return {};
        horizon *= 2;
    }
}

}  // namespace

EncodedFile encode_subslices(const Subslices &subslices, const std::vector<EncoderCatalog> &catalogs, int jobs) {
    EncodedFile out;
    out.layouts.resize(subslices.size());
    Cursor c;
    for (std::uint32_t block = 0; c.sub < subslices.size(); ++block) {
        const BlockVmap vmap = vmap_ahead(subslices, c);
        const std::size_t k = best_catalog(subslices, c, catalogs, vmap, jobs);
        const std::vector<ParsedToken> plan = block_plan(subslices, c, catalogs[k], vmap);
        fill_block(subslices, c, catalogs[k], vmap, BLOCK_SIZE, &out.data, &out.layouts, block, static_cast<std::uint8_t>(k), &c,
                   plan.empty() ? nullptr : &plan);
    }
    return out;
}
