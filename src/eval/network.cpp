#include "eval/network.h"

Network zero_network() {
    Network n;
    n.input_bias.assign(NETWORK_WIDTH, 0);
    n.input_weights.assign(static_cast<std::size_t>(NETWORK_FEATURES) * NETWORK_WIDTH, 0);
    n.hidden_bias.assign(static_cast<std::size_t>(NETWORK_BUCKETS) * NETWORK_HIDDEN, 0);
    n.hidden_weights.assign(static_cast<std::size_t>(NETWORK_BUCKETS) * NETWORK_HIDDEN * NETWORK_HEAD_INPUTS, 0);
    n.output_bias.assign(NETWORK_BUCKETS, 0);
    n.output_weights.assign(static_cast<std::size_t>(NETWORK_BUCKETS) * NETWORK_HIDDEN, 0);
    return n;
}
