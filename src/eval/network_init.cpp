#include "eval/network_init.h"

namespace {

// splitmix64: a small generator whose numbers do not depend on the library.
struct Generator {
    std::uint64_t state;
    std::uint64_t next() {
        std::uint64_t z = (state += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    // Uniform from lo to hi inclusive (the bias of the modulo is of no concern here).
    int between(int lo, int hi) { return lo + static_cast<int>(next() % static_cast<std::uint64_t>(hi - lo + 1)); }
};

template <typename T>
void fill(std::vector<T> &values, Generator &g, int lo, int hi) {
    for (T &v : values) v = static_cast<T>(g.between(lo, hi));
}

}  // namespace

Network random_network(std::uint64_t seed, NetworkSize size) {
    Generator g{seed};
    Network n = zero_network(size);
    // Sized so that the clipped sums spread over 0..127 and scores over a few hundred units.
    fill(n.input_bias, g, 0, 64);
    fill(n.input_weights, g, -24, 24);
    fill(n.hidden_bias, g, -2000, 2000);
    fill(n.hidden_weights, g, -16, 16);
    fill(n.output_bias, g, -2000, 2000);
    fill(n.output_weights, g, -64, 64);
    return n;
}
