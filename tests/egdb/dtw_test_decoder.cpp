/*
 * Parses index bytes into records and decodes values from the matching data bytes.
 * read_dtw_test_index reads one record after another, checks each and then derives its run
 * lengths, decode rows and block starts. Both decoders depend on those derived tables, so a record
 * has to be read before it can be decoded. dtw_test_lookup narrows an offset down to one leaf,
 * while dtw_test_decode_all walks every miniblock and reports each position. Both take their codes
 * from a Window over 512 bytes.
 */
#include "dtw_test_decoder.h"

namespace {

// Reads little-endian integers from the front of bytes. A read past the end returns 0, leaves the
// position alone and clears ok, which is never set again, so callers can make several reads and
// test ok once.
struct Cursor {
    const std::string &bytes;
    std::size_t at = 0;
    bool ok = true;

    std::uint64_t take(int n) {
        if (at + static_cast<std::size_t>(n) > bytes.size()) {
            ok = false;
            return 0;
        }
        std::uint64_t v = 0;
        for (int i = 0; i < n; ++i) v |= std::uint64_t{static_cast<unsigned char>(bytes[at + i])} << (8 * i);
        at += static_cast<std::size_t>(n);
        return v;
    }
};

// Counts the leaves under symbol s. A symbol whose first part is itself is a leaf; the recursion
// ends because read_record has already checked that the parts of a pair have lower numbers than
// the pair.
std::uint64_t run_of(const DtwTestRecord &r, std::size_t s) {
    if (r.first[s] == s) return 1;
    return run_of(r, r.first[s]) + run_of(r, r.second[s]);
}

void derive(DtwTestRecord &r) {
    for (std::size_t s = 0; s < r.first.size(); ++s) r.run.push_back(run_of(r, s));
    // Canonical codes in list order, then one row per distinct length, shortest first.
    std::vector<std::uint32_t> code(r.code_length.size());
    std::uint64_t c = 0;
    int l = r.code_length.empty() ? 0 : r.code_length[0];
    for (std::size_t i = 0; i < code.size(); ++i) {
        // Lengths never rise along the list, so the shift is never negative. Lengths 3, 3, 2, 1
        // give the codes 000, 001, 01 and 1.
        c >>= (l - r.code_length[i]);
        code[i] = static_cast<std::uint32_t>(c++);
        l = r.code_length[i];
    }
    // Walking backwards puts the shortest length first, and a row is made only at the first entry
    // of each length. For lengths 3, 3, 2, 1 the rows have indexes 3, 2 and 0, with shifted values
    // 0x80000000, 0x40000000 and 0.
    for (std::size_t i = code.size(); i-- > 0;)
        if (i == 0 || r.code_length[i - 1] != r.code_length[i])
            r.rows.push_back({r.code_length[i], static_cast<int>(i), code[i] << (32 - r.code_length[i])});
    // Block starts.
    r.block_start.push_back(0);
    std::uint64_t sum = 0;
    for (std::size_t i = 0; i < r.positions.size(); ++i) {
        // A block is 8 miniblock slots, and the record may begin partway into one. With
        // first_miniblock 5, the second block starts at miniblock 3. The test for i > 0 avoids a
        // second entry for the start already pushed.
        if (i > 0 && (i + static_cast<std::size_t>(r.first_miniblock)) % 8 == 0) r.block_start.push_back(sum);
        sum += r.positions[i];
    }
}

bool read_record(Cursor &in, DtwTestRecord &r, std::string &error) {
    r.pieces = static_cast<int>(in.take(1));
    r.bm = static_cast<int>(in.take(1));
    r.bk = static_cast<int>(in.take(1));
    r.wm = static_cast<int>(in.take(1));
    r.wk = static_cast<int>(in.take(1));
    r.side = static_cast<int>(in.take(1));
    r.subslice = static_cast<int>(in.take(2));
    // This byte is read and dropped to keep the later fields aligned.
    in.take(1);
    const auto symbols = in.take(2);
    // Testing ok stops the loop at the first short read, whatever count was read.
    for (std::uint64_t k = 0; k < symbols && in.ok; ++k) {
        r.first.push_back(static_cast<std::uint16_t>(in.take(2)));
        r.second.push_back(static_cast<std::uint16_t>(in.take(2)));
    }
    const auto codes = in.take(2);
    for (std::uint64_t k = 0; k < codes && in.ok; ++k) {
        r.code_symbol.push_back(static_cast<std::uint16_t>(in.take(2)));
        r.code_length.push_back(static_cast<int>(in.take(1)));
    }
    r.start_block = static_cast<std::uint32_t>(in.take(4));
    r.first_miniblock = static_cast<int>(in.take(2));
    r.block_count = static_cast<std::uint32_t>(in.take(4));
    r.miniblocks = static_cast<std::uint32_t>(in.take(4));
    // Lengths are packed at 17 bits each and rounded up to whole bytes: 3 miniblocks need 51 bits,
    // so 7 bytes. The size is checked before the loop because it indexes the bytes directly,
    // without take.
    const std::size_t packed = (17 * std::size_t{r.miniblocks} + 7) / 8;
    if (!in.ok || in.at + packed > in.bytes.size()) return error = "short record", false;
    for (std::size_t i = 0; i < r.miniblocks; ++i) {
        const std::size_t bit = 17 * i;
        std::uint32_t v = 0;
        for (int b = 0; b < 17; ++b) {
            const std::size_t at = bit + static_cast<std::size_t>(b);
            v |= static_cast<std::uint32_t>(static_cast<unsigned char>(in.bytes[in.at + at / 8]) >> (at % 8) & 1) << b;
        }
        r.positions.push_back(v);
    }
    in.at += packed;
    if (r.pieces != r.bm + r.bk + r.wm + r.wk) return error = "pieces do not add up", false;
    // Parts must be numbered below their pair. This rules out cycles, so run_of, descend and
    // expand all end, and it has to be checked before derive runs.
    for (std::size_t s = 0; s < r.first.size(); ++s)
        if (r.first[s] != s && (r.first[s] >= s || r.second[s] >= s)) return error = "a pair names a later symbol", false;
    for (std::size_t i = 0; i < r.code_length.size(); ++i) {
        if (r.code_symbol[i] >= r.first.size()) return error = "a code for no symbol", false;
        if (r.code_length[i] < 1 || r.code_length[i] > 32) return error = "a code length out of range", false;
        if (i > 0 && r.code_length[i] > r.code_length[i - 1]) return error = "code lengths rise", false;
    }
    if (r.first_miniblock > 7) return error = "first miniblock above 7", false;
    derive(r);
    return true;
}

// The unread bits sit at the top of bits, valid counts them, and next is the word to load after
// the two taken at the start. Words are stored little-endian, but codes are read from the top bit
// down.
struct Window {
    const unsigned char *words;  // the miniblock's 512 bytes
    std::uint64_t bits = 0;
    int valid = 64;
    int next = 2;

    std::uint32_t word(int i) const {
        const unsigned char *w = words + 4 * i;
        return w[0] | w[1] << 8 | w[2] << 16 | static_cast<std::uint32_t>(w[3]) << 24;
    }
    explicit Window(const unsigned char *w) : words(w) { bits = std::uint64_t{word(0)} << 32 | word(1); }

    // The next symbol and its code length.
    int symbol(const DtwTestRecord &r, int &length) {
        // Refilling below 32 keeps a full 32-bit code available while words remain. With 20 bits
        // valid, the new word is shifted left by 12 to sit directly under them. After word 127,
        // zeros follow.
        if (valid < 32 && next < 128) {
            bits |= std::uint64_t{word(next++)} << (32 - valid);
            valid += 32;
        }
        const auto upper = static_cast<std::uint32_t>(bits >> 32);
        // Rows run from short to long with falling shifted values, so the first one not above the
        // window gives the code's length. Codes of one length are consecutive, so the distance
        // from the row's first code is the distance in the list.
        for (const DtwTestRecord::Row &row : r.rows)
            if (row.shifted <= upper) {
                length = row.length;
                const std::size_t i = static_cast<std::size_t>(row.index) + ((upper - row.shifted) >> (32 - row.length));
                return i < r.code_symbol.size() ? r.code_symbol[i] : -1;
            }
        return -1;
    }
    void skip(int length) {
        bits <<= length;
        valid -= length;
    }
};

// The leaf at position a of the positions symbol s stands for.
int descend(const DtwTestRecord &r, int s, std::uint64_t a) {
    while (r.first[static_cast<std::size_t>(s)] != s) {
        const std::uint64_t left = r.run[r.first[static_cast<std::size_t>(s)]];
        if (a < left) {
            s = r.first[static_cast<std::size_t>(s)];
        } else {
            // Positions under the first part are passed over: with a left run of 3, position 4
            // becomes position 1 of the second part.
            a -= left;
            s = r.second[static_cast<std::size_t>(s)];
        }
    }
    return s;
}

// Visits the leaves symbol s stands for, in order, from position x on.
void expand(const DtwTestRecord &r, std::size_t s, std::uint64_t &x, const std::function<void(std::uint64_t, int)> &visit) {
    if (r.first[s] == s) {
        visit(x++, static_cast<int>(s));
        return;
    }
    // x is shared by reference, so the second part carries on from where the first one stopped.
    expand(r, r.first[s], x, visit);
    expand(r, r.second[s], x, visit);
}

// Finds miniblock m of the record by its slot in the whole data file. Start block 2, first
// miniblock 5 and m = 1 give slot 22, byte 11264. The result is null unless all 512 bytes are
// present.
const unsigned char *miniblock_bytes(const DtwTestRecord &r, const std::string &data, std::uint64_t m) {
    const std::uint64_t at = (std::uint64_t{r.start_block} * 8 + static_cast<std::uint64_t>(r.first_miniblock) + m) * 512;
    if (at + 512 > data.size()) return nullptr;
    return reinterpret_cast<const unsigned char *>(data.data() + at);
}

}  // namespace

bool read_dtw_test_index(const std::string &bytes, std::vector<DtwTestRecord> &out, std::string &error) {
    Cursor in{bytes};
    while (in.at < bytes.size()) {
        // A fresh record is needed each time because reading and derive both append to its
        // vectors. On failure, out keeps the records read before the bad one.
        DtwTestRecord r;
        if (!read_record(in, r, error)) return false;
        out.push_back(std::move(r));
    }
    return true;
}

// Lengths 1, 2, 2 add 2^31 + 2^30 + 2^30 = 2^32, which is why the sum is 64 bits wide.
std::uint64_t kraft_sum(const DtwTestRecord &r) {
    std::uint64_t sum = 0;
    for (int l : r.code_length) sum += std::uint64_t{1} << (32 - l);
    return sum;
}

int dtw_test_lookup(const DtwTestRecord &r, const std::string &data, std::uint64_t x) {
    std::size_t k = 0;
    while (k + 1 < r.block_start.size() && r.block_start[k + 1] <= x) ++k;
    // Block k > 0 begins at a slot that is a multiple of 8, so the slots before the record's first
    // miniblock are subtracted: k = 1 with first_miniblock 5 gives m = 3.
    std::uint64_t m = k == 0 ? 0 : k * 8 - static_cast<std::uint64_t>(r.first_miniblock);
    std::uint64_t start = r.block_start[k];
    for (; m < r.positions.size(); ++m) {
        if (x < start + r.positions[m]) break;
        start += r.positions[m];
    }
    if (m >= r.positions.size()) return -1;
    const unsigned char *bytes = miniblock_bytes(r, data, m);
    if (!bytes) return -1;
    Window w(bytes);
    const std::uint64_t a = x - start;
    // c counts the positions covered by the symbols already skipped. Once a falls within the
    // current symbol's run, a - c is the position inside that symbol.
    for (std::uint64_t c = 0;;) {
        int length = 0;
        const int s = w.symbol(r, length);
        if (s < 0) return -1;
        if (a < c + r.run[static_cast<std::size_t>(s)]) return descend(r, s, a - c);
        w.skip(length);
        c += r.run[static_cast<std::size_t>(s)];
    }
}

bool dtw_test_decode_all(const DtwTestRecord &r, const std::string &data,
                         const std::function<void(std::uint64_t, int)> &visit, std::string &error) {
    std::uint64_t x = 0;
    for (std::uint64_t m = 0; m < r.positions.size(); ++m) {
        const unsigned char *bytes = miniblock_bytes(r, data, m);
        if (!bytes) return error = "miniblock past the data file", false;
        Window w(bytes);
        std::uint64_t c = 0;
        int bits = 0;
        while (c < r.positions[m]) {
            int length = 0;
            const int s = w.symbol(r, length);
            if (s < 0) return error = "a code that decodes to nothing", false;
            bits += length;
            // A miniblock has 512 * 8 = 4096 bits. The window supplies zeros after its last word,
            // and these could still match a code, so the bits used are counted here, before expand
            // reports anything.
            if (bits > 4096) return error = "codes run past the miniblock", false;
            std::uint64_t at = x + c;
            expand(r, static_cast<std::size_t>(s), at, visit);
            c += r.run[static_cast<std::size_t>(s)];
            w.skip(length);
        }
        // The last symbol may cover more positions than the miniblock declares. By then visit has
        // already been called for them, so callers should rely on the visited values only when the
        // result is true.
        if (c != r.positions[m]) return error = "a symbol runs past its miniblock", false;
        x += c;
    }
    return true;
}
