// Reads the 2 to 4 piece win/loss/draw files the build writes with a small
// decoder of its own, made from the file format alone, and compares every
// value with the solver's wherever the side to move has no capture (the
// positions the engine looks up).

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "board/movegen.h"
#include "egdb/position_index.h"
#include "egdb/token_catalogs.h"
#include "egdbsolve/raw_file.h"
#include "egdbsolve/slice_catalogue.h"

namespace {

const std::string VALUES = TARNWICK_EGDB_DIR;
const std::string WLD = TARNWICK_WLD_DIR;

struct Block {
    long start = 0;  // offset of the first position whose token lies in the block
    int catalog = 0;
    int vmap = 0;
};

struct Subslice {
    SliceId slice;
    int number = 0;
    int single = -1;  // 0..3, or -1 when the values are in the data file
    long first_block = 0;
    long start_offset = 0;
    std::vector<Block> blocks;
};

std::string read_all(const std::string &path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// The index text, read with the patterns of the format.
std::vector<Subslice> read_index(const std::string &text) {
    std::vector<Subslice> out;
    const char *p = text.c_str();
    int bm, bk, wm, wk, number, used;
    char colour;
    while (std::sscanf(p, " BASE%i,%i,%i,%i,%i,%c:%n", &bm, &bk, &wm, &wk, &number, &colour, &used) == 6) {
        p += used;
        Subslice s;
        s.slice = SliceId{Material{bm, bk, wm, wk}, colour == 'b' ? 0 : 1};
        s.number = number;
        const std::string marks = ".+-=";
        if (marks.find(*p) != std::string::npos) {
            s.single = static_cast<int>(marks.find(*p));
            ++p;
        } else {
            Block b;
            if (std::sscanf(p, "%ld/%ld,%d,%d\n%n", &s.first_block, &s.start_offset, &b.catalog, &b.vmap, &used) != 4)
                return {};
            p += used;
            s.blocks.push_back(b);
            while (std::sscanf(p, "%ld,%d,%d\n%n", &b.start, &b.catalog, &b.vmap, &used) == 3) {
                p += used;
                s.blocks.push_back(b);
            }
        }
        out.push_back(s);
    }
    return out;
}

int permuted(int vmap, int raw) {
    const int digits[4] = {vmap & 3, vmap >> 2 & 3, vmap >> 4 & 3, vmap >> 6 & 3};
    int seen = 0;
    for (int d : digits) seen |= 1 << d;
    return seen == 15 ? digits[raw] : 0;
}

struct TokenRun {
    int raw;
    long length;
};

std::vector<TokenRun> token_runs(int catalog, int byte) {
    const TokenCatalogSet &set = idx1_catalogs();
    std::vector<TokenRun> runs;
    std::size_t at = set.catalogs[catalog].definition[byte];
    for (long sum = 0; sum < set.catalogs[catalog].run_length[byte]; at += 3) {
        runs.push_back({set.pool[at], set.pool[at + 1] | set.pool[at + 2] << 8});
        sum += runs.back().length;
    }
    return runs;
}

// The value at offset x, found as the driver does: the block by its start,
// then the miniblock whose first position is the last not above x, then the
// tokens from there.
int lookup(const Subslice &s, const std::string &data, long x) {
    std::size_t b = 0;
    while (b + 1 < s.blocks.size() && s.blocks[b + 1].start <= x) ++b;
    const long block = s.first_block + static_cast<long>(b);
    const int catalog = s.blocks[b].catalog;
    const TokenCatalog &cat = idx1_catalogs().catalogs[catalog];
    // Miniblock starts of this subslice within the block.
    long at = b == 0 ? s.start_offset : 0, r = b == 0 ? 0 : s.blocks[b].start;
    long from = at, from_r = r;
    const long block_end = std::min<long>((block + 1) * 4096, static_cast<long>(data.size()));
    for (long byte = block * 4096 + at; byte < block_end; ++byte) {
        if (byte % 64 == 0 && r <= x) from = byte - block * 4096, from_r = r;
        if (r > x) break;
        r += cat.run_length[static_cast<unsigned char>(data[byte])];
    }
    // Decoding from the chosen start.
    long byte = block * 4096 + from;
    r = from_r;
    for (; x >= r; ++byte) r += cat.run_length[static_cast<unsigned char>(data[byte])];
    const int token = static_cast<unsigned char>(data[byte - 1]);
    long e = r - cat.run_length[token];
    for (const TokenRun &t : token_runs(catalog, token)) {
        e += t.length;
        if (x < e) return permuted(s.blocks[b].vmap, t.raw);
    }
    return -1;
}

int stored(ValueCode v) { return is_draw(v) ? 3 : is_win(v) ? 1 : 2; }

struct FileCheck {
    long positions = 0, compared = 0, wrong = 0, mid_miniblock_starts = 0, shared_blocks = 0;
};

// Decodes every subslice of one file pair in order, checking the block
// starts, the gap-free layout and every value against the solver.
void check_file(const std::string &base, std::vector<SliceId> &seen, FileCheck &c) {
    const std::string data = read_all(WLD + "/" + base + ".cpr1");
    const std::vector<Subslice> subs = read_index(read_all(WLD + "/" + base + ".idx1"));
    ASSERT_FALSE(subs.empty()) << base;
    long byte = 0;  // where the next subslice with data must begin
    std::mt19937 random(7);
    for (const Subslice &s : subs) {
        ASSERT_EQ(s.number, 0) << base;  // no slice of 4 pieces needs two subslices
        seen.push_back(s.slice);
        std::vector<ValueCode> raw;
        std::string error;
        ASSERT_TRUE(read_raw_file(VALUES + "/" + raw_file_name(s.slice), s.slice, raw, error)) << error;
        const long n = static_cast<long>(raw.size());
        c.positions += n;
        auto compare = [&](long x, int value) {
            if (has_capture(index_to_position(static_cast<std::uint64_t>(x), s.slice.material), s.slice.side)) return;
            ++c.compared;
            if (value != stored(raw[x]) && ++c.wrong <= 5)
                ADD_FAILURE() << base << " " << material_name(s.slice.material) << side_name(s.slice.side)
                              << " position " << x << ": " << value << " stored, " << stored(raw[x]) << " solved";
        };
        if (s.single >= 0) {
            for (long x = 0; x < n; ++x) compare(x, s.single);
            continue;
        }
        ASSERT_EQ(s.first_block * 4096 + s.start_offset, byte) << base << ": a gap or an overlap before a subslice";
        if (s.start_offset % 64 != 0) ++c.mid_miniblock_starts;
        if (s.start_offset != 0) ++c.shared_blocks;
        long x = 0;
        std::size_t b = 0;
        while (x < n) {
            ASSERT_LT(byte, static_cast<long>(data.size())) << base << ": data file too short";
            const std::size_t block_index = static_cast<std::size_t>(byte / 4096 - s.first_block);
            ASSERT_LT(block_index, s.blocks.size()) << base << ": more blocks than index lines";
            if (block_index != b || (byte % 4096 == 0 && block_index > 0)) {
                b = block_index;
                ASSERT_EQ(s.blocks[b].start, x) << base << ": block start";
            }
            const Block &blk = s.blocks[b];
            const int token = static_cast<unsigned char>(data[byte++]);
            for (const TokenRun &t : token_runs(blk.catalog, token))
                for (long k = 0; k < t.length; ++k, ++x) {
                    ASSERT_LT(x, n) << base << ": a token runs past its subslice";
                    compare(x, permuted(blk.vmap, t.raw));
                }
        }
        ASSERT_EQ(b + 1, s.blocks.size()) << base << ": index lines for blocks without data";
        // Random access as the driver does it.
        for (int k = 0; k < 200; ++k) {
            const long x = static_cast<long>(random() % static_cast<unsigned long>(n));
            compare(x, lookup(s, data, x));
        }
    }
    EXPECT_EQ(byte, static_cast<long>(data.size())) << base << ": bytes after the last subslice";
}

TEST(WldFiles, EveryLookedUpValueOfTwoToFourPiecesIsTheSolversValue) {
    std::vector<SliceId> seen;
    FileCheck c;
    for (const char *base : {"db2", "db3", "db4"}) check_file(base, seen, c);
    EXPECT_EQ(c.wrong, 0);
    // Every slice in normal form, once.
    std::vector<SliceId> expected;
    for (const Material &m : materials_up_to(4))
        for (int side : sides_of(m)) expected.push_back({m, side});
    auto key = [](const SliceId &s) { return slice_table_index(s.material, s.side); };
    std::map<int, int> count;
    for (const SliceId &s : seen) ++count[key(s)];
    EXPECT_EQ(seen.size(), expected.size());
    for (const SliceId &s : expected) EXPECT_EQ(count[key(s)], 1) << material_name(s.material) << side_name(s.side);
    // The files hold the cases the layout must get right.
    EXPECT_GT(c.mid_miniblock_starts, 0);
    EXPECT_GT(c.compared, c.positions / 2);
}

}  // namespace
