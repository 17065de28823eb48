/*
 * Builds index and data bytes for a list of subslices, and can write them out as a pair of files.
 * For each subslice, encode_file has encode_values cut the values into miniblocks of codes,
 * appends these to the data, and then writes an index record that tells where they start and how
 * many positions each one holds. The canonical codes are not stored: the index carries only
 * symbols and lengths, in list order, from which a reader has to rebuild the same codes.
 */
#include "dtw_test_files.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <utility>

namespace dtwtest {

namespace {

// Appends the low bytes of v, lowest first; higher bits are dropped.
void put(std::vector<std::uint8_t> &out, std::uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// The values a symbol stands for, first part first.
std::vector<int> expansion(const std::vector<Symbol> &symbols, std::size_t k) {
    if (symbols[k].first == k) return {static_cast<int>(k)};
    std::vector<int> out = expansion(symbols, symbols[k].first);
    const std::vector<int> second = expansion(symbols, symbols[k].second);
    out.insert(out.end(), second.begin(), second.end());
    return out;
}

// Codes as the format assigns them: through the list with c from 0, shifted
// right by the drop in length at each entry.
std::vector<std::uint32_t> canonical(const std::vector<Code> &codes) {
    std::vector<std::uint32_t> out;
    std::uint64_t c = 0;
    int l = codes.empty() ? 0 : codes.front().length;
    for (const Code &e : codes) {
        // The list must be ordered from long to short, since a rise in length would make the shift
        // negative.
        c >>= l - e.length;
        out.push_back(static_cast<std::uint32_t>(c));
        ++c;
        l = e.length;
    }
    return out;
}

struct Miniblock {
    std::vector<bool> bits;
    std::uint32_t positions = 0;
};

// The code's top bit goes first, so code 5 with length 4 is added as 0, 1, 0, 1.
void append_bits(Miniblock &m, std::uint32_t code, int length) {
    for (int i = length - 1; i >= 0; --i) m.bits.push_back((code >> i) & 1);
}

std::vector<std::uint8_t> miniblock_bytes(const Miniblock &m) {
    std::vector<std::uint8_t> out(512, 0);
    for (std::size_t w = 0; w < 128; ++w) {
        std::uint32_t word = 0;
        for (std::size_t b = 0; b < 32; ++b) {
            const std::size_t i = w * 32 + b;
            // Bit 0 of the stream is the top bit of word 0. As words are stored lowest byte first,
            // it ends up in the top bit of byte 3. Slots after the last code stay zero.
            if (i < m.bits.size() && m.bits[i]) word |= 1u << (31 - b);
        }
        for (int k = 0; k < 4; ++k) out[w * 4 + k] = static_cast<std::uint8_t>(word >> (8 * k));
    }
    return out;
}

// Encodes greedily: at each position it takes the code whose symbol covers the most matching
// values, and on a tie the earlier list entry. uses is reset and then counts how often each symbol
// was chosen. With no values, the result is still one miniblock, with 0 positions.
std::vector<Miniblock> encode_values(const SubsliceSpec &s, std::vector<int> &uses) {
    const std::vector<std::uint32_t> codes = canonical(s.codes);
    std::vector<std::vector<int>> expanded;
    for (std::size_t k = 0; k < s.symbols.size(); ++k) expanded.push_back(expansion(s.symbols, k));
    uses.assign(s.symbols.size(), 0);
    std::vector<Miniblock> out(1);
    for (std::size_t pos = 0; pos < s.values.size();) {
        int best = -1;
        for (std::size_t e = 0; e < s.codes.size(); ++e) {
            const std::vector<int> &x = expanded[s.codes[e].symbol];
            if (pos + x.size() > s.values.size()) continue;
            if (!std::equal(x.begin(), x.end(), s.values.begin() + static_cast<std::ptrdiff_t>(pos))) continue;
            if (best < 0 || x.size() > expanded[s.codes[best].symbol].size()) best = static_cast<int>(e);
        }
        if (best < 0) throw std::runtime_error("a value no symbol covers");
        const Code &c = s.codes[best];
        // A code is never split: if it would pass the bit limit, it opens the next miniblock. The
        // limit should be at most 4096, the number of bits miniblock_bytes writes.
        if (out.back().bits.size() + c.length > static_cast<std::size_t>(s.bits_per_miniblock)) out.emplace_back();
        append_bits(out.back(), codes[best], c.length);
        out.back().positions += static_cast<std::uint32_t>(expanded[c.symbol].size());
        ++uses[c.symbol];
        pos += expanded[c.symbol].size();
    }
    return out;
}

// Packs each length into 17 bits, lowest bit first, with no gaps: the second length starts at bit
// 17, which is bit 1 of byte 2. A length must therefore stay below 131072.
void put_lengths(std::vector<std::uint8_t> &out, const std::vector<std::uint32_t> &lengths) {
    std::vector<std::uint8_t> packed((17 * lengths.size() + 7) / 8, 0);
    for (std::size_t i = 0; i < lengths.size(); ++i)
        for (int b = 0; b < 17; ++b)
            if ((lengths[i] >> b) & 1) packed[(17 * i + b) / 8] |= static_cast<std::uint8_t>(1u << ((17 * i + b) % 8));
    out.insert(out.end(), packed.begin(), packed.end());
}

}  // namespace

WrittenFile encode_file(const std::vector<SubsliceSpec> &subslices, int leading_miniblocks) {
    WrittenFile f;
    // The filler moves the first subslice away from slot 0. With 13 leading miniblocks it starts
    // in block 1 at miniblock 5.
    for (int i = 0; i < leading_miniblocks * 512; ++i) f.data.push_back(static_cast<std::uint8_t>(0x5A ^ (i * 7)));
    for (const SubsliceSpec &s : subslices) {
        RecordInfo r;
        // The slot has to be taken before this subslice's miniblocks are appended, while the data
        // still ends where they will begin.
        const std::size_t slot = f.data.size() / 512;
        r.start_block = static_cast<std::uint32_t>(slot / 8);
        r.first_miniblock = static_cast<int>(slot % 8);
        for (const Miniblock &m : encode_values(s, r.uses)) {
            r.lengths.push_back(m.positions);
            const std::vector<std::uint8_t> bytes = miniblock_bytes(m);
            f.data.insert(f.data.end(), bytes.begin(), bytes.end());
        }
        r.offset = f.index.size();
        const Material &m = s.material;
        put(f.index, total_pieces(m), 1);
        for (int c : {m.bm, m.bk, m.wm, m.wk, s.side}) put(f.index, c, 1);
        put(f.index, s.subslice, 2);
        put(f.index, 0, 1);  // permutation
        put(f.index, s.symbols.size(), 2);
        for (const Symbol &y : s.symbols) {
            put(f.index, y.first, 2);
            put(f.index, y.second, 2);
        }
        put(f.index, s.codes.size(), 2);
        for (const Code &c : s.codes) {
            put(f.index, c.symbol, 2);
            put(f.index, c.length, 1);
        }
        put(f.index, r.start_block, 4);
        put(f.index, r.first_miniblock, 2);
        // Counts every block the record touches, including a partly used first one: 4 miniblocks
        // from slot 5 reach into 2 blocks.
        put(f.index, (r.first_miniblock + r.lengths.size() + 7) / 8, 4);
        put(f.index, r.lengths.size(), 4);
        put_lengths(f.index, r.lengths);
        // The offset was noted before the first field and the size is taken after the last, so the
        // two delimit this record's bytes in the index.
        r.size = f.index.size() - r.offset;
        f.records.push_back(std::move(r));
    }
    return f;
}

// Existing files of the same names are replaced. The index is written first, so it is already on
// disk if opening the data file throws.
void write_file(const std::string &dir, const std::string &base, const WrittenFile &f) {
    for (const auto &[suffix, bytes] : {std::pair{".idx_dtw", &f.index}, std::pair{".cpr_dtw", &f.data}}) {
        std::FILE *out = std::fopen((dir + "/" + base + suffix).c_str(), "wb");
        if (!out) throw std::runtime_error("cannot write " + base + suffix);
        // An empty vector may have a null data pointer, so the write is skipped and an empty file
        // is left.
        if (!bytes->empty()) std::fwrite(bytes->data(), 1, bytes->size(), out);
        std::fclose(out);
    }
}

}  // namespace dtwtest
