/*
 * Turns a share of training work into bytes and back, with checks that tell a cut or altered file
 * from a whole one. Writing builds the body first, because the text header in front of it carries
 * the body's CRC-32 and record count. Reading goes the other way: the header is parsed, then the
 * size, the checksum, the item counts and the records are checked in that order. The helpers for
 * share numbers and checksums also serve the code that plays, relabels and names series.
 */
#include "training/share_file.h"

#include <zlib.h>

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <sstream>

namespace {

// Eight characters; with the line break after it they make the 9 bytes that parse_header() skips.
constexpr const char SHARE_MAGIC[] = "TWSHARE1";

std::vector<unsigned char> body_bytes(const Share &share) {
    std::vector<unsigned char> body;
    body.reserve(4 * share.item_records.size() + TRAINING_RECORD_BYTES * share.records.size());
    // Lowest byte first on any machine: 300 is written as the bytes 44, 1, 0, 0.
    for (std::uint32_t n : share.item_records)
        for (int i = 0; i < 4; ++i) body.push_back(static_cast<unsigned char>(n >> (8 * i)));
    for (const TrainingRecord &r : share.records) append_record_bytes(r, body);
    return body;
}

// parse_header() reads these lines in exactly this order, so both must change together. `kind` and
// `series` must hold no line break, or the lines after them no longer match their keys.
std::string header_text(const ShareHeader &h, std::size_t records, std::uint32_t crc) {
    return std::string(SHARE_MAGIC) + "\nkind " + h.kind + "\nseries " + h.series + "\nshare " +
           std::to_string(h.index) + "/" + std::to_string(h.count) + "\nitems " + std::to_string(h.items) +
           "\nrecords " + std::to_string(records) + "\ncrc " + crc_text(crc) + "\n\n";
}

// The value of header line `key` ("kind ...") or false.
bool header_line(std::istringstream &in, const char *key, std::string &value) {
    std::string line;
    if (!std::getline(in, line)) return false;
    const std::size_t n = std::strlen(key);
    // The key must be followed by a space, so a longer word that merely begins with it does not
    // match.
    if (line.compare(0, n, key) != 0 || line.size() <= n || line[n] != ' ') return false;
    value = line.substr(n + 1);
    return true;
}

// Digits alone, without sign or space. At most 18 of them always fit 64 bits, so stoull() cannot
// throw.
bool whole_number(const std::string &text, unsigned long long &value) {
    if (text.empty() || text.size() > 18 || text.find_first_not_of("0123456789") != std::string::npos) return false;
    value = std::stoull(text);
    return true;
}

// What the header claims; the records and the checksum are compared with the body only in
// share_from_bytes().
struct ParsedHeader {
    ShareHeader header;
    unsigned long long records = 0;
    std::uint32_t crc = 0;
    std::size_t size = 0;  // bytes of the header text
};

bool parse_header(const std::vector<unsigned char> &bytes, ParsedHeader &p) {
    // The header has to end within the first 4096 bytes, so a long file is not searched to its
    // end; a longer header is refused.
    const std::string head(reinterpret_cast<const char *>(bytes.data()), std::min<std::size_t>(bytes.size(), 4096));
    const std::size_t stop = head.find("\n\n");
    if (head.compare(0, 9, std::string(SHARE_MAGIC) + "\n") != 0 || stop == std::string::npos) return false;
    // From after the magic line up to and including the line break that ends the last header line.
    std::istringstream in(head.substr(9, stop + 1 - 9));
    std::string share, items, records, crc;
    if (!header_line(in, "kind", p.header.kind) || !header_line(in, "series", p.header.series) ||
        !header_line(in, "share", share) || !header_line(in, "items", items) ||
        !header_line(in, "records", records) || !header_line(in, "crc", crc))
        return false;
    unsigned long long item_count = 0, crc_value = 0;
    // The checksum must have the form crc_text() writes: eight lower-case digits, zeros in front
    // included.
    if (!parse_share(share, p.header.index, p.header.count) || !whole_number(items, item_count) ||
        !whole_number(records, p.records) || crc.size() != 8 || crc.find_first_not_of("0123456789abcdef") != std::string::npos)
        return false;
    crc_value = std::stoull(crc, nullptr, 16);
    p.header.items = static_cast<long>(item_count);
    p.crc = static_cast<std::uint32_t>(crc_value);
    // Past both line breaks, where the body starts.
    p.size = stop + 2;
    return true;
}

// Each byte is widened before its shift; as a plain int, a high byte of 128 or more would not fit
// after moving 24 bits.
std::uint32_t get32(const unsigned char *p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

}  // namespace

std::uint32_t bytes_crc32(const unsigned char *data, std::size_t size) {
    uLong crc = ::crc32(0L, Z_NULL, 0);
    // zlib takes the length as a uInt: feed large buffers in pieces.
    for (std::size_t at = 0; at < size;) {
        const std::size_t piece = std::min<std::size_t>(size - at, 1u << 30);
        crc = ::crc32(crc, data + at, static_cast<uInt>(piece));
        at += piece;
    }
    return static_cast<std::uint32_t>(crc);
}

// Rounds up: of 10 items, share 1 of 4 has (10 - 1 + 3) / 4 = 3, namely 1, 5 and 9, and share 3
// has 10 / 4 = 2. A share whose index is not below `items` is empty.
long share_item_count(long items, int index, int count) {
    return items > index ? (items - index + count - 1) / count : 0;
}

bool parse_share(const std::string &text, int &index, int &count) {
    const std::size_t slash = text.find('/');
    unsigned long long i = 0, n = 0;
    // The limit on n keeps both numbers within an int. On failure `index` and `count` are left as
    // they were.
    if (slash == std::string::npos || !whole_number(text.substr(0, slash), i) ||
        !whole_number(text.substr(slash + 1), n) || n < 1 || n > 1000000 || i >= n)
        return false;
    index = static_cast<int>(i);
    count = static_cast<int>(n);
    return true;
}

std::vector<unsigned char> share_file_bytes(const Share &share) {
    const std::vector<unsigned char> body = body_bytes(share);
    const std::string head = header_text(share.header, share.records.size(), bytes_crc32(body.data(), body.size()));
    std::vector<unsigned char> out(head.begin(), head.end());
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

bool share_from_bytes(const std::vector<unsigned char> &bytes, Share &share, std::string &why) {
    ParsedHeader p;
    if (!parse_header(bytes, p)) return why = "not a share file", false;
    const std::uint64_t items =
        static_cast<std::uint64_t>(share_item_count(p.header.items, p.header.index, p.header.count));
    const std::uint64_t want = p.size + 4 * items + TRAINING_RECORD_BYTES * p.records;
    // Compared before the checksum, so that a cut copy is reported as truncated and not as
    // damaged.
    if (bytes.size() != want)
        return why = (bytes.size() < want ? "truncated: " : "too long: ") + std::to_string(bytes.size()) +
                     " bytes where its header promises " + std::to_string(want),
               false;
    // Covers the body alone; the header lines are not part of the sum.
    if (bytes_crc32(bytes.data() + p.size, bytes.size() - p.size) != p.crc)
        return why = "damaged: its CRC-32 does not match its header", false;
    // Up to here `share` is untouched; a failure further down leaves it partly filled.
    share = {};
    share.header = p.header;
    std::uint64_t total = 0;
    for (std::uint64_t k = 0; k < items; ++k) {
        share.item_records.push_back(get32(bytes.data() + p.size + 4 * k));
        total += share.item_records.back();
    }
    // join_shares() cuts the records up by these counts, and a larger sum would lead it past their
    // end.
    if (total != p.records) return why = "damaged: its items do not add up to its records", false;
    // The records as a training file: its magic, then the same bytes.
    const std::size_t first = p.size + 4 * items;
    // Borrowing the training file's form lets records_from_bytes() do both the decoding and the
    // check of each position.
    std::vector<unsigned char> records(8 + bytes.size() - first);
    std::memcpy(records.data(), TRAINING_MAGIC, 8);
    std::copy(bytes.begin() + static_cast<std::ptrdiff_t>(first), bytes.end(), records.begin() + 8);
    if (!records_from_bytes(records, share.records)) return why = "damaged: a record is no legal position", false;
    return true;
}

int write_share_file(const std::string &path, const Share &share) {
    return write_file_whole(path, share_file_bytes(share));
}

int read_share_file(const std::string &path, Share &share, std::string &why) {
    std::vector<unsigned char> bytes;
    if (read_file_bytes(path, bytes, why) != 0) return 1;
    return share_from_bytes(bytes, share, why) ? 0 : 1;
}

std::string crc_text(std::uint32_t crc) {
    char text[16];
    std::snprintf(text, sizeof text, "%08x", static_cast<unsigned>(crc));
    return text;
}
