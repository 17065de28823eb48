#include "eval/weights.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <new>

#include <sys/mman.h>
#include <unistd.h>

#include "eval/patterns.h"
#include "platform/regular_file.h"

namespace {

// Integer division rounding halves away from zero.
long long divide_rounded(long long numerator, long long divisor) {
    const long long half = divisor / 2;
    return numerator >= 0 ? (numerator + half) / divisor : -((-numerator + half) / divisor);
}

std::int16_t scaled(std::int16_t value, double scale) {
    // A small divisor can push a value beyond 16 bits; keep it at the limit
    // instead of wrapping it round to the other sign.
    const double v = std::round(value * scale);
    const double lo = std::numeric_limits<std::int16_t>::min();
    const double hi = std::numeric_limits<std::int16_t>::max();
    return static_cast<std::int16_t>(std::clamp(v, lo, hi));
}

// Reads the whole file; returns 1 (logged) when it cannot be opened or its
// size is not that of a weights file.
int read_weights_file(const std::string &path, std::vector<unsigned char> &bytes, const LogSink &log) {
    std::string why;  // the log line stays the same whatever the reason
    std::uint64_t size = 0;
    const int fd = open_regular_file(path, why, &size);
    if (fd < 0) {
        log_to(log, "Cannot open %s for reading\n", path.c_str());
        return 1;
    }
    std::string data;
    const bool read = size == static_cast<std::uint64_t>(WEIGHTS_FILE_SIZE) &&
                      read_some(fd, static_cast<std::size_t>(WEIGHTS_FILE_SIZE), data);
    ::close(fd);
    if (!read || data.size() != static_cast<std::size_t>(WEIGHTS_FILE_SIZE)) {
        log_to(log, "Weights file %s has %llu bytes, expected %ld\n", path.c_str(),
                   static_cast<unsigned long long>(size), WEIGHTS_FILE_SIZE);
        return 1;
    }
    bytes.assign(data.begin(), data.end());
    return 0;
}

constexpr std::size_t HUGE_PAGE = 2 * 1024 * 1024;
constexpr std::size_t WEIGHT_BYTES = (sizeof(WeightPair) * WEIGHT_PAIRS + HUGE_PAGE - 1) & ~(HUGE_PAGE - 1);

}  // namespace

// The patterns are looked up at random all over the array: it sits on huge
// pages, asked for before its pages are first touched, so that lookups
// rarely miss the address translation cache.
EvalWeights::EvalWeights() {
    void *memory = std::aligned_alloc(HUGE_PAGE, WEIGHT_BYTES);
    if (!memory) throw std::bad_alloc();
    madvise(memory, WEIGHT_BYTES, MADV_HUGEPAGE);
    pairs_ = static_cast<WeightPair *>(memory);
    std::fill(pairs_, pairs_ + WEIGHT_PAIRS, WeightPair{0, 0});
}

EvalWeights::~EvalWeights() { std::free(pairs_); }

void EvalWeights::assign(const std::vector<WeightPair> &pairs) {
    std::copy_n(pairs.begin(), std::min<std::size_t>(pairs.size(), WEIGHT_PAIRS), pairs_);
}

int men_divisor(WeightPair men) {
    const long long a = men.opening, b = men.endgame;
    return static_cast<int>(divide_rounded((a - b) * 47 + b * 80, 4000));
}

int normalise_weights(std::vector<WeightPair> &pairs) {
    const int d = men_divisor(pairs[MEN_TERM]);
    if (d == 0) return 1;
    const double scale = 100.0 / d;
    for (WeightPair &w : pairs) {
        w.opening = scaled(w.opening, scale);
        w.endgame = scaled(w.endgame, scale);
    }
    return 0;
}

std::vector<unsigned char> weights_to_bytes(const std::vector<WeightPair> &pairs) {
    std::vector<unsigned char> bytes(pairs.size() * 4);
    unsigned char *out = bytes.data();
    for (const WeightPair &w : pairs) {
        for (std::int16_t v : {w.opening, w.endgame}) {
            const auto u = static_cast<std::uint16_t>(v);
            *out++ = static_cast<unsigned char>(u & 0xFF);
            *out++ = static_cast<unsigned char>(u >> 8);
        }
    }
    return bytes;
}

std::vector<WeightPair> weights_from_bytes(const std::vector<unsigned char> &bytes) {
    std::vector<WeightPair> pairs(bytes.size() / 4);
    const unsigned char *in = bytes.data();
    auto next = [&in] {
        const auto u = static_cast<std::uint16_t>(in[0] | in[1] << 8);
        in += 2;
        return static_cast<std::int16_t>(u);
    };
    for (WeightPair &w : pairs) {
        w.opening = next();
        w.endgame = next();
    }
    return pairs;
}

int save_weights(const std::string &path, const std::vector<WeightPair> &pairs) {
    const std::vector<unsigned char> bytes = weights_to_bytes(pairs);
    // Written beside the file and renamed when whole: a failed write leaves
    // an older weights file as it was and no part of the new one.
    const std::string part = path + ".part";
    std::FILE *f = std::fopen(part.c_str(), "wb");
    if (!f) return 1;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    const bool closed = std::fclose(f) == 0;
    if (written && closed && std::rename(part.c_str(), path.c_str()) == 0) return 0;
    std::remove(part.c_str());
    return 1;
}

int load_weights(EvalWeights &weights, const LogSink &log) { return load_weights(WEIGHTS_FILE_NAME, weights, log); }

int load_weights(const std::string &path, EvalWeights &weights, const LogSink &log) {
    std::vector<unsigned char> bytes;
    if (read_weights_file(path, bytes, log) != 0) return 1;
    std::vector<WeightPair> pairs = weights_from_bytes(bytes);
    if (normalise_weights(pairs) != 0) {
        const WeightPair men = pairs[MEN_TERM];
        log_to(log, "Weights file %s: the men weights %d and %d blend to 0, cannot normalise\n", path.c_str(),
               men.opening, men.endgame);
        return 1;
    }
    weights.assign(pairs);
    // The region tables are built at compile time; check them like every load.
    region_tables_self_check();
    return 0;
}
