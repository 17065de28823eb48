/*
 * Turns lists of win/loss/draw values into token bytes and the index text describing them, so that
 * tests can read files of known content. encode_file runs an Encoder, which appends the subslices
 * to one buffer in the order given. The file offset reached decides the block, and in the ".idx1"
 * format the block decides catalog and value permutation. Tokens are picked by comparing the
 * wanted values with what raw_value yields for each byte. write_file is a separate step that puts
 * the finished result on disk.
 */
#include "wld_test_files.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <stdexcept>

namespace wldtest {

namespace {

struct TestCatalogs {
    std::vector<TokenCatalog> catalogs;
    std::vector<std::uint8_t> pool;
    TokenCatalogSet set;
};

// Appends three bytes: the raw value, then the run length with its low byte first. 63001 (0xF619)
// is stored as 0x19, 0xF6; a length must not exceed 65535.
void add_entry(std::vector<std::uint8_t> &pool, int raw, int length) {
    pool.push_back(static_cast<std::uint8_t>(raw));
    pool.push_back(static_cast<std::uint8_t>(length & 0xFF));
    pool.push_back(static_cast<std::uint8_t>(length >> 8));
}

TestCatalogs *make_catalogs() {
    auto *t = new TestCatalogs;
    t->catalogs.resize(3);
    // In the two run catalogs the top two bits give the raw value and the low six bits the step.
    // Byte 130 has raw value 2 and i = 2, so it is a run of 3 in catalog 0 and of 2001 in catalog
    // 1.
    for (int b = 0; b < 256; ++b) {
        const int v = b / 64, i = b % 64;
        t->catalogs[0].run_length[b] = static_cast<std::uint16_t>(i + 1);
        // Taken before the entry is added, so the offset points at its first byte. The 256 rounds
        // add 21 bytes each, 5376 in total, which fits 16 bits.
        t->catalogs[0].definition[b] = static_cast<std::uint16_t>(t->pool.size());
        add_entry(t->pool, v, i + 1);
        t->pool.push_back(1);
        t->catalogs[1].run_length[b] = static_cast<std::uint16_t>(1 + 1000 * i);
        t->catalogs[1].definition[b] = static_cast<std::uint16_t>(t->pool.size());
        add_entry(t->pool, v, 1 + 1000 * i);
        t->pool.push_back(1);
        t->catalogs[2].run_length[b] = 4;
        t->catalogs[2].definition[b] = static_cast<std::uint16_t>(t->pool.size());
        // Two bits per position, lowest first: byte 27 (binary 00011011) stands for raw values 3,
        // 2, 1, 0.
        for (int k = 0; k < 4; ++k) add_entry(t->pool, (b >> (2 * k)) & 3, 1);
        t->pool.push_back(6);
    }
    t->set.catalogs = t->catalogs;
    t->set.pool = t->pool;
    return t;
}

// What a byte of a block stands for: run length and the raw value at each place.
struct TokenTable {
    std::uint16_t length[256];
    bool uniform[256];
};

// Built on first use and then reused, since the encoder asks for it at each output byte.
// References into a std::map stay valid when entries are added. The catalogs are recognised by
// address, so their content must not change once a table exists.
const TokenTable &token_table(const WldCodes &codes, const Subdb &s) {
    static std::map<std::pair<const void *, int>, TokenTable> cache;
    const int key2 = codes.format == FORMAT_IDX1 ? s.catalog[0] : codes.format == FORMAT_VMAP ? s.vmap_catalog : (s.partials ? 100 : 101);
    auto [it, fresh] = cache.try_emplace({codes.catalogs, key2});
    TokenTable &t = it->second;
    if (!fresh) return t;
    const std::uint16_t *runs = run_lengths(codes, s, 0);
    for (int b = 0; b < 256; ++b) {
        t.length[b] = runs[b];
        const int first = raw_value(codes, s, 0, static_cast<std::uint8_t>(b), 0);
        t.uniform[b] = true;
        for (std::uint32_t k = 1; k < runs[b] && t.uniform[b]; ++k)
            t.uniform[b] = raw_value(codes, s, 0, static_cast<std::uint8_t>(b), k) == first;
    }
    return t;
}

class Encoder {
public:
    Encoder(const WriteOptions &o) : o_(o) {}

    // Subslices follow each other without padding, so one may start in the middle of a block.
    WrittenFile run(const std::vector<SubsliceData> &subslices) {
        out_.data.assign(o_.leading_bytes, 0);
        for (const SubsliceData &d : subslices) encode(d);
        return out_;
    }

private:
    // The raw values of the subslice's positions for the block the next byte goes into.
    int raw_for(const SubsliceData &d, std::uint8_t value, std::uint32_t block) const {
        // Inverts the block's permutation, so the same value may need another raw value in the
        // next block.
        if (o_.codes.format == FORMAT_IDX1) {
            const std::uint8_t vmap = o_.vmap_of_block(block);
            for (int r = 0; r < 4; ++r)
                if (value_permutation(vmap)[r] == value) return r;
            return value;  // not a permutation: everything reads back as 0
        }
        if (o_.codes.format == FORMAT_VMAP) {
            for (int r = 0; r < 6; ++r)
                if (d.mapped[r] == value) return r;
            throw std::runtime_error("value without a raw value");
        }
        return value;
    }

    Subdb block_subdb(const SubsliceData &d, std::uint32_t block) const {
        Subdb s;
        s.catalog.assign(1, static_cast<std::uint8_t>(o_.catalog_of_block(block)));
        s.vmap.assign(1, o_.vmap_of_block(block));
        s.vmap_catalog = o_.vmap_catalog;
        s.mapped = d.mapped;
        s.partials = d.partials;
        return s;
    }

    // Greedy: returns the byte that covers the most positions from pos, without looking beyond
    // that token. Among equally long tokens the lowest byte wins.
    std::uint8_t best_byte(const SubsliceData &d, std::size_t pos, std::uint32_t block) {
        const Subdb s = block_subdb(d, block);
        const TokenTable &t = token_table(o_.codes, s);
        const std::size_t n = d.values.size();
        std::size_t longest = 1;
        for (int b = 0; b < 256; ++b) longest = std::max<std::size_t>(longest, t.length[b]);
        // Counts the equal raw values once, so a uniform token needs no comparison per position.
        // The longest run of the table bounds the scan.
        std::size_t same = 1;
        const int raw0 = raw_for(d, d.values[pos], block);
        while (pos + same < n && same < longest && raw_for(d, d.values[pos + same], block) == raw0) ++same;
        int best = -1;
        std::size_t best_length = 0;
        for (int b = 0; b < 256; ++b) {
            const std::size_t length = t.length[b];
            if (length == 0 || length <= best_length) continue;
            // Places past the end need not match, so the last token may overshoot. With runs of 1
            // to 64, seventy equal values take two runs of 64, the second reaching 58 places too
            // far.
            const std::size_t needed = std::min(length, n - pos);
            bool fits;
            if (t.uniform[b]) {
                fits = raw_value(o_.codes, s, 0, static_cast<std::uint8_t>(b), 0) == raw0 && needed <= same;
            } else {
                fits = true;
                for (std::size_t k = 0; k < needed && fits; ++k)
                    fits = raw_value(o_.codes, s, 0, static_cast<std::uint8_t>(b), static_cast<std::uint32_t>(k)) ==
                           raw_for(d, d.values[pos + k], block);
            }
            if (fits) {
                best = b;
                best_length = length;
            }
        }
        if (best < 0) throw std::runtime_error("no token fits");
        return static_cast<std::uint8_t>(best);
    }

    void encode(const SubsliceData &d) {
        char line[160];
        std::snprintf(line, sizeof line, "BASE%d,%d,%d,%d,%d,%c:", d.material.bm, d.material.bk, d.material.wm,
                      d.material.wk, d.subslice, d.side == BLACK ? 'b' : 'w');
        out_.index_text += line;
        if (d.single) {
            out_.index_text += d.single;
            out_.index_text += "\n";
            return;
        }
        const std::size_t first = out_.data.size();
        const bool units = o_.codes.format != FORMAT_IDX1;
        const std::size_t unit = units ? 1024 : WLD_BLOCK_SIZE;
        std::vector<std::uint64_t> starts;  // per unit after the first
        std::size_t pos = 0;
        while (pos < d.values.size()) {
            const std::size_t at = out_.data.size();
            // Notes the value position at which each later unit begins. A subslice starting
            // exactly on a boundary gets no entry for it, as its first index line already gives
            // the start. With unit 1024 and first = 1000, the byte at 1024 makes the first entry.
            if (at != first && at % unit == 0) starts.push_back(pos);
            const std::uint32_t block = static_cast<std::uint32_t>(at / WLD_BLOCK_SIZE);
            const std::uint8_t b = best_byte(d, pos, block);
            out_.data.push_back(b);
            pos += token_table(o_.codes, block_subdb(d, block)).length[b];
        }
        if (!units) {
            const std::uint32_t block = static_cast<std::uint32_t>(first / WLD_BLOCK_SIZE);
            std::snprintf(line, sizeof line, "%u/%u,%d,%d\n", block, static_cast<unsigned>(first % WLD_BLOCK_SIZE),
                          o_.catalog_of_block(block), o_.vmap_of_block(block));
            out_.index_text += line;
            for (std::size_t i = 0; i < starts.size(); ++i) {
                // The bytes are contiguous, so the i-th noted start lies in the block i + 1 after
                // the first.
                const std::uint32_t b = block + 1 + static_cast<std::uint32_t>(i);
                std::snprintf(line, sizeof line, "%llu,%d,%d\n", static_cast<unsigned long long>(starts[i]),
                              o_.catalog_of_block(b), o_.vmap_of_block(b));
                out_.index_text += line;
            }
            return;
        }
        std::snprintf(line, sizeof line, "%u/%u\n", static_cast<unsigned>(first / 1024),
                      static_cast<unsigned>(first % 1024));
        out_.index_text += line;
        if (o_.codes.format == FORMAT_VMAP) {
            std::snprintf(line, sizeof line, "# vmap %d: %d,%d,%d,%d,%d,%d\n", o_.vmap_catalog, d.mapped[0],
                          d.mapped[1], d.mapped[2], d.mapped[3], d.mapped[4], d.mapped[5]);
            out_.index_text += line;
        }
        if (d.partials) out_.index_text += "# haspartials\n";
        for (std::uint64_t s : starts) out_.index_text += std::to_string(s) + "\n";
    }

    const WriteOptions &o_;
    WrittenFile out_;
};

}  // namespace

// Never freed, so the reference and its address hold for the whole run.
const TokenCatalogSet &test_catalogs() {
    static TestCatalogs *t = make_catalogs();
    return t->set;
}

WrittenFile encode_file(const std::vector<SubsliceData> &subslices, const WriteOptions &o) {
    return Encoder(o).run(subslices);
}

// Binary mode keeps the bytes exactly as encoded. The folder must already exist, and the format
// must be the one used for encoding, since it selects the suffixes.
void write_file(const std::string &dir, const std::string &base, const WrittenFile &f, WldFormat format) {
    const std::string prefix = dir + "/" + base;
    const bool idx1 = format == FORMAT_IDX1;
    std::FILE *index = std::fopen((prefix + (idx1 ? ".idx1" : ".idx")).c_str(), "wb");
    std::fwrite(f.index_text.data(), 1, f.index_text.size(), index);
    std::fclose(index);
    std::FILE *data = std::fopen((prefix + (idx1 ? ".cpr1" : ".cpr")).c_str(), "wb");
    std::fwrite(f.data.data(), 1, f.data.size(), data);
    std::fclose(data);
}

}  // namespace wldtest
