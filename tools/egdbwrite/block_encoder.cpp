#include "egdbwrite/block_encoder.h"

#include <algorithm>
#include <thread>

#include "egdbwrite/block_vmap.h"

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

// The next token at `c` (inside subslice c.sub, which has positions left).
Token next_token(const std::vector<ValueRun> &runs, const Cursor &c, const EncoderCatalog &cat,
                 const BlockVmap &vmap) {
    const ValueRun &run = runs[c.run];
    const std::uint8_t raw = vmap.raw_of[run.value];
    const std::uint64_t left = run.length - c.into;
    Token best;
    if (const LengthByte *e = longest_up_to(cat.runs[raw], left)) best = {e->byte, e->length};
    if (raw == 0 && c.run + 1 < runs.size()) {
        // A run of raw 0 ended by one other value: in one token when a break
        // has exactly this length, else a run token that leaves such a length.
        const auto &breaks = cat.breaks[vmap.raw_of[runs[c.run + 1].value]];
        std::uint8_t byte = 0;
        if (left < 65535 && has_length(breaks, left, byte)) return {byte, static_cast<std::uint32_t>(left + 1)};
        const LengthByte *a = longest_up_to(breaks, left);
        if (a != nullptr && best.length < left && has_length(cat.runs[0], left - a->length, byte))
            return {byte, static_cast<std::uint32_t>(left - a->length)};
    }
    if (best.length >= 4) return best;
    // A short pattern over the next positions.
    unsigned code = 0;
    int n = 0;
    std::size_t r = c.run;
    std::uint32_t into = c.into;
    while (n < 4 && r < runs.size()) {
        code |= static_cast<unsigned>(vmap.raw_of[runs[r].value]) << (2 * n++);
        if (++into == runs[r].length) ++r, into = 0;
    }
    const PatternByte p = cat.patterns[n][code];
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

// Encodes one block from `c` under one catalog; when `out` is given the
// bytes are appended and the layouts recorded.
Fill fill_block(const Subslices &subs, Cursor c, const EncoderCatalog &cat, const BlockVmap &vmap,
                std::vector<std::uint8_t> *out = nullptr, std::vector<SubsliceLayout> *layouts = nullptr,
                std::uint32_t block = 0, std::uint8_t catalog = 0, Cursor *end = nullptr) {
    Fill f;
    while (f.bytes < BLOCK_SIZE && c.sub < subs.size()) {
        if (layouts != nullptr && (f.bytes == 0 || c.pos == 0)) {
            SubsliceLayout &l = (*layouts)[c.sub];
            if (c.pos == 0) l.first_block = block, l.start_offset = f.bytes;
            l.blocks.push_back({static_cast<std::uint32_t>(c.pos), catalog, vmap.byte});
        }
        const Token t = next_token(subs[c.sub], c, cat, vmap);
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

std::size_t best_catalog(const Subslices &subs, const Cursor &c, const std::vector<EncoderCatalog> &catalogs,
                         const BlockVmap &vmap, int jobs) {
    std::vector<Fill> fills(catalogs.size());
    auto trial = [&](std::size_t first, std::size_t step) {
        for (std::size_t k = first; k < catalogs.size(); k += step) fills[k] = fill_block(subs, c, catalogs[k], vmap);
    };
    const auto threads = static_cast<std::size_t>(std::max(1, jobs));
    std::vector<std::thread> pool;
    for (std::size_t t = 1; t < threads; ++t) pool.emplace_back(trial, t, threads);
    trial(0, threads);
    for (std::thread &t : pool) t.join();
    std::size_t best = 0;
    for (std::size_t k = 1; k < fills.size(); ++k)
        if (better(fills[k], fills[best])) best = k;
    return best;
}

}  // namespace

EncodedFile encode_subslices(const Subslices &subslices, const std::vector<EncoderCatalog> &catalogs, int jobs) {
    EncodedFile out;
    out.layouts.resize(subslices.size());
    Cursor c;
    for (std::uint32_t block = 0; c.sub < subslices.size(); ++block) {
        const BlockVmap vmap = vmap_ahead(subslices, c);
        const std::size_t k = best_catalog(subslices, c, catalogs, vmap, jobs);
        fill_block(subslices, c, catalogs[k], vmap, &out.data, &out.layouts, block, static_cast<std::uint8_t>(k), &c);
    }
    return out;
}
