/*
 * Converts a network to and from its file image: magic, version, four architecture numbers, the
 * parameter arrays and a closing CRC-32, with all numbers low byte first. Reading checks the
 * header, then the exact length, then the CRC, and only then decodes, since each step relies on
 * the one before. The writer and the reader must list the arrays in the same order, and the size
 * computation must use the same element widths.
 */
#include "eval/network_file.h"

#include <cstring>
#include <type_traits>
#include <zlib.h>

#include "platform/file_system.h"
#include "platform/regular_file.h"

namespace {

constexpr unsigned char MAGIC[8] = {'T', 'W', 'N', 'E', 'T', '\r', '\n', 0x1a};
// The five 4-byte numbers are the version and the four architecture numbers, which makes 28 bytes
// in all.
constexpr std::size_t HEADER_SIZE = sizeof MAGIC + 5 * 4;

void put_u32(std::vector<unsigned char> &out, std::uint32_t v) {
    // Shifting makes the byte order independent of the machine: 0x01020304 is written as 04 03 02
    // 01.
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<unsigned char>(v >> (8 * i)));
}

std::uint32_t get_u32(const unsigned char *p) {
    // The top byte is widened to unsigned first, because a value of 128 or more shifted by 24
    // would not fit an int.
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

template <typename T>
void put_all(std::vector<unsigned char> &out, const std::vector<T> &values) {
    using U = std::make_unsigned_t<T>;
    // Going through the unsigned type writes the two's complement bits of negative values: an
    // int16 of -2 becomes FE FF.
    for (T v : values)
        for (std::size_t i = 0; i < sizeof(T); ++i) out.push_back(static_cast<unsigned char>(static_cast<U>(v) >> (8 * i)));
}

template <typename T>
const unsigned char *get_all(const unsigned char *p, std::vector<T> &values) {
    using U = std::make_unsigned_t<T>;
    // The vector's present length decides how many values are read, so it must be sized beforehand
    // and the bytes must suffice. The returned pointer is where the next array starts.
    for (T &v : values) {
        U u = 0;
        for (std::size_t i = 0; i < sizeof(T); ++i) u = static_cast<U>(u | (static_cast<U>(p[i]) << (8 * i)));
        v = static_cast<T>(u);
        p += sizeof(T);
    }
    return p;
}

std::uint32_t crc_of(const unsigned char *data, std::size_t size) {
    // The inner call with Z_NULL yields zlib's starting value.
    return static_cast<std::uint32_t>(crc32(crc32(0L, Z_NULL, 0), data, static_cast<uInt>(size)));
}

std::string architecture_text(const std::uint32_t a[4]) {
    return std::to_string(a[0]) + "-" + std::to_string(a[1]) + "-" + std::to_string(a[2]) + "-" + std::to_string(a[3]);
}

std::uint32_t version_of(NetworkSize size) {
    // A 256/32 network gets the first version, which admits no other sizes; the rest need the
    // sized one.
    return size == NETWORK_FIRST_SIZE ? NETWORK_FIRST_FORMAT_VERSION : NETWORK_SIZED_FORMAT_VERSION;
}

// The sizes of a header's architecture; false with `reason` when this
// program cannot read them in a file of `version`.
bool size_of_architecture(std::uint32_t version, const std::uint32_t a[4], NetworkSize &size, std::string &reason) {
    const bool known = a[0] == NETWORK_FEATURES && a[3] == NETWORK_BUCKETS;
    size = {static_cast<int>(a[1]), static_cast<int>(a[2])};
    // The sized version accepts 256/32 as well, although the writer does not produce that pair.
    // Numbers too large for an int fail both tests, so no array is ever sized from them.
    const bool fits = version == NETWORK_FIRST_FORMAT_VERSION ? size == NETWORK_FIRST_SIZE : network_size_allowed(size);
    if (known && fits) return true;
    reason = "network architecture " + architecture_text(a) + ", this program reads " +
             (version == NETWORK_FIRST_FORMAT_VERSION ? "200-256-32-4 in version 1"
                                                      : "200-W-H-4 with W 32, 64, 128 or 256 and H 8, 16 or 32");
    return false;
}

}  // namespace

std::size_t network_file_size(NetworkSize size) {
    // Measures a zero network so that the array lengths are defined in one place. For 256/32 the
    // sum is 169264 bytes, with the 28 of the header and the 4 of the CRC.
    const Network n = zero_network(size);
    return HEADER_SIZE + 2 * (n.input_bias.size() + n.input_weights.size()) + 4 * n.hidden_bias.size() +
           n.hidden_weights.size() + 4 * n.output_bias.size() + 2 * n.output_weights.size() + 4;
}

std::vector<unsigned char> network_to_bytes(const Network &net) {
    std::vector<unsigned char> out(MAGIC, MAGIC + sizeof MAGIC);
    put_u32(out, version_of(net.size));
    const std::uint32_t architecture[4] = {NETWORK_FEATURES, static_cast<std::uint32_t>(net.size.width),
                                           static_cast<std::uint32_t>(net.size.hidden), NETWORK_BUCKETS};
    for (std::uint32_t a : architecture) put_u32(out, a);
    put_all(out, net.input_bias);
    put_all(out, net.input_weights);
    put_all(out, net.hidden_bias);
    put_all(out, net.hidden_weights);
    put_all(out, net.output_bias);
    put_all(out, net.output_weights);
    // The CRC is computed before its own bytes are appended, so it covers the header and all
    // parameters.
    put_u32(out, crc_of(out.data(), out.size()));
    return out;
}

bool network_from_bytes(const std::vector<unsigned char> &bytes, Network &net, std::string &reason) {
    // Makes the fixed-offset reads of the magic, version and architecture below stay inside the
    // buffer.
    if (bytes.size() < HEADER_SIZE) {
        reason = "too short to be a network file (" + std::to_string(bytes.size()) + " bytes)";
        return false;
    }
    if (std::memcmp(bytes.data(), MAGIC, sizeof MAGIC) != 0) {
        reason = "not a network file";
        return false;
    }
    const std::uint32_t version = get_u32(bytes.data() + sizeof MAGIC);
    if (version != NETWORK_FIRST_FORMAT_VERSION && version != NETWORK_SIZED_FORMAT_VERSION) {
        reason = "network format version " + std::to_string(version) + ", this program reads versions " +
                 std::to_string(NETWORK_FIRST_FORMAT_VERSION) + " and " + std::to_string(NETWORK_SIZED_FORMAT_VERSION);
        return false;
    }
    std::uint32_t architecture[4];
    for (int i = 0; i < 4; ++i) architecture[i] = get_u32(bytes.data() + sizeof MAGIC + 4 + 4 * i);
    NetworkSize size;
    if (!size_of_architecture(version, architecture, size, reason)) return false;
    // An exact length is required, which keeps the decoding below within the bytes and leaves no
    // room for trailing data.
    const std::size_t expected = network_file_size(size);
    if (bytes.size() != expected) {
        reason = "has " + std::to_string(bytes.size()) + " bytes, a network file of these sizes has " +
                 std::to_string(expected);
        return false;
    }
    const std::size_t body = bytes.size() - 4;
    if (crc_of(bytes.data(), body) != get_u32(bytes.data() + body)) {
        reason = "damaged (CRC-32 does not match)";
        return false;
    }
    // Decoding goes into a local network that is moved out at the end, so a failed call leaves
    // `net` as it was.
    Network n = zero_network(size);
    const unsigned char *p = bytes.data() + HEADER_SIZE;
    p = get_all(p, n.input_bias);
    p = get_all(p, n.input_weights);
    p = get_all(p, n.hidden_bias);
    p = get_all(p, n.hidden_weights);
    p = get_all(p, n.output_bias);
    get_all(p, n.output_weights);
    net = std::move(n);
    return true;
}

bool read_network(const std::string &path, Network &net, std::string &reason) {
    std::string data;
    // With both sizes at their maximum this is the longest valid file; the exact length is checked
    // later, once the header tells the sizes.
    const std::size_t largest = network_file_size({NETWORK_MAX_WIDTH, NETWORK_MAX_HIDDEN});
    if (!read_regular_file(path, largest + 1, data, reason)) return false;
    return network_from_bytes(std::vector<unsigned char>(data.begin(), data.end()), net, reason);
}

bool write_network(const std::string &path, const Network &net) {
    const std::vector<unsigned char> bytes = network_to_bytes(net);
    return replace_file_atomically(path, std::string(bytes.begin(), bytes.end()));
}
