/*
 * Gives each parameter array its length from W and H and fills it with 0; the file code relies on
 * these lengths to measure a file and to know how many values to read.
 */
#include "eval/network.h"

Network zero_network(NetworkSize size) {
    Network n;
    n.size = size;
    const auto w = static_cast<std::size_t>(size.width), h = static_cast<std::size_t>(size.hidden);
    n.input_bias.assign(w, 0);
    n.input_weights.assign(NETWORK_FEATURES * w, 0);
    n.hidden_bias.assign(NETWORK_BUCKETS * h, 0);
    n.hidden_weights.assign(NETWORK_BUCKETS * h * 2 * w, 0);
    n.output_bias.assign(NETWORK_BUCKETS, 0);
    n.output_weights.assign(NETWORK_BUCKETS * h, 0);
    return n;
}

std::string network_size_text(NetworkSize size) {
    return std::to_string(size.width) + "/" + std::to_string(size.hidden);
}
