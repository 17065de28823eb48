/*
 * Writes and reads back one slice's values behind a fixed header. Both directions build the header
 * from the slice, so reading compares bytes with those expected instead of parsing them, and the
 * vector reader and the mapped reader share these checks. Header and length are settled before the
 * check word is computed, since that runs over all the values.
 */
#include "egdbsolve/raw_file.h"

#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <memory>

#include "egdb/position_index.h"

namespace {

constexpr std::size_t HEADER_SIZE = 32;
constexpr char MAGIC[8] = {'T', 'W', 'E', 'G', 'R', 'A', 'W', '1'};

struct FileCloser {
    void operator()(std::FILE *f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// Shifts fix the byte order whatever the machine's own: 300 becomes 44, 1 and six zeros.
void put_u64(unsigned char *out, std::uint64_t v) {
    for (int i = 0; i < 8; ++i) out[i] = static_cast<unsigned char>(v >> (8 * i));
}

// The first 24 header bytes of a slice.
void header_start(const SliceId &slice, std::uint64_t count, unsigned char *h) {
    // The zeros matter: bytes 13 to 15 go into the check word, and bytes 28 to 31 are compared on
    // reading.
    std::memset(h, 0, HEADER_SIZE);
    std::memcpy(h, MAGIC, 8);
    const Material &m = slice.material;
    h[8] = static_cast<unsigned char>(m.bm);
    h[9] = static_cast<unsigned char>(m.bk);
    h[10] = static_cast<unsigned char>(m.wm);
    h[11] = static_cast<unsigned char>(m.wk);
    h[12] = static_cast<unsigned char>(slice.side);
    put_u64(h + 16, count);
}

// Leaves out header bytes 24 to 31, where the result itself goes, so it can be computed before
// put_check stores it.
std::uint32_t check_word(const unsigned char *header, const ValueCode *values, std::uint64_t count) {
    uLong crc = crc32(0L, Z_NULL, 0);
    crc = crc32(crc, header, 24);
    std::uint64_t done = 0;
    while (done < count) {
        // zlib's crc32 takes its length as a uInt, so a long array is fed in pieces of at most
        // 2^30 bytes, each continuing from the crc so far.
        const std::uint64_t chunk = std::min<std::uint64_t>(count - done, 1u << 30);
        crc = crc32(crc, values + done, static_cast<uInt>(chunk));
        done += chunk;
    }
    return static_cast<std::uint32_t>(crc);
}

void put_check(unsigned char *h, std::uint32_t crc) {
    for (int i = 0; i < 4; ++i) h[24 + i] = static_cast<unsigned char>(crc >> (8 * i));
}

}  // namespace

// The vector must hold slice_size(slice.material) values: its own size is written as the count,
// and the readers compare that with the slice's.
bool write_raw_file(const std::string &path, const SliceId &slice, const std::vector<ValueCode> &values,
                    std::string &error) {
    unsigned char header[HEADER_SIZE];
    header_start(slice, values.size(), header);
    put_check(header, check_word(header, values.data(), values.size()));
    const std::string part = path + ".part";
    {
        // The inner scope closes the file before it is renamed.
        File f(std::fopen(part.c_str(), "wb"));
        if (!f) return error = "cannot write " + part, false;
        // fwrite may only fill a buffer; the flush brings a failed write to light while the final
        // name is still untouched.
        const bool ok = std::fwrite(header, 1, HEADER_SIZE, f.get()) == HEADER_SIZE &&
                        std::fwrite(values.data(), 1, values.size(), f.get()) == values.size() &&
                        std::fflush(f.get()) == 0;
        if (!ok) return error = "cannot write " + part, false;
    }
    if (std::rename(part.c_str(), path.c_str()) != 0) return error = "cannot rename " + part + " to " + path, false;
    return true;
}

namespace {

// Checks the header read from `path` against `slice` (its first 24 bytes).
bool check_header(const std::string &path, const unsigned char *header, const unsigned char *expected,
                  std::string &error) {
    // Compared on its own so that a foreign file gets a different message from a file of another
    // slice.
    if (std::memcmp(header, expected, 8) != 0) return error = path + ": not a raw value file", false;
    if (std::memcmp(header + 8, expected + 8, 16) != 0)
        return error = path + ": header does not match its slice or position count", false;
    return true;
}

// Checks the check word and that every value is known.
bool check_values(const std::string &path, const unsigned char *header, unsigned char *expected,
                  const ValueCode *values, std::uint64_t count, std::string &error) {
    // The expected header can stand in for the file's, as check_header has found their first 24
    // bytes equal.
    put_check(expected, check_word(expected, values, count));
    // Eight bytes take in the check word and the four zero bytes after it.
    if (std::memcmp(header + 24, expected + 24, 8) != 0) return error = path + ": check word does not match", false;
    // A matching check word shows only that the bytes are those written; an unknown value could
    // still be among them.
    if (std::memchr(values, VALUE_UNKNOWN, count) != nullptr) return error = path + ": holds an unknown value", false;
    return true;
}

}  // namespace

bool read_raw_file(const std::string &path, const SliceId &slice, std::vector<ValueCode> &values, std::string &error) {
    File f(std::fopen(path.c_str(), "rb"));
    if (!f) return error = path + ": cannot open", false;
    const std::uint64_t count = slice_size(slice.material);
    unsigned char expected[HEADER_SIZE], header[HEADER_SIZE];
    header_start(slice, count, expected);
    if (std::fread(header, 1, HEADER_SIZE, f.get()) != HEADER_SIZE) return error = path + ": truncated header", false;
    if (!check_header(path, header, expected, error)) return false;
    // The size comes from the slice and the header has agreed with it, so a wrong file fails
    // before this memory is taken.
    values.resize(count);
    if (std::fread(values.data(), 1, count, f.get()) != count) return error = path + ": truncated", false;
    // The read above stops at count, so a longer file shows only by one more byte.
    if (std::fgetc(f.get()) != EOF) return error = path + ": longer than its position count", false;
    return check_values(path, header, expected, values.data(), count, error);
}

bool map_raw_file(const std::string &path, const SliceId &slice, MappedFile &file, std::string &error) {
    std::string why;
    if (!file.open(path, why)) return error = path + ": cannot open (" + why + ")", false;
    const std::uint64_t count = slice_size(slice.material);
    unsigned char expected[HEADER_SIZE];
    header_start(slice, count, expected);
    bool ok = false;
    // Each test guards the next: the header is read only when 32 bytes exist, the values only when
    // the size is exact.
    if (file.size() < HEADER_SIZE) error = path + ": truncated header";
    else if (!check_header(path, file.data(), expected, error)) {
    } else if (file.size() < HEADER_SIZE + count) error = path + ": truncated";
    else if (file.size() > HEADER_SIZE + count) error = path + ": longer than its position count";
    else ok = check_values(path, file.data(), expected, file.data() + HEADER_SIZE, count, error);
    // A file that fails a check is not left mapped.
    if (!ok) file.close();
    return ok;
}

// Points into the mapping, so it holds only while the file stays open after a successful
// map_raw_file.
const ValueCode *mapped_values(const MappedFile &file) { return file.data() + HEADER_SIZE; }
