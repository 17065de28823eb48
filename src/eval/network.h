#pragma once
// The parameters of one network evaluation (see network_architecture.h),
// as read from a network file. Read-only once loaded; several engines may
// share one.

#include <cstdint>
#include <vector>

#include "eval/network_architecture.h"

struct Network {
    std::vector<std::int16_t> input_bias;      // NETWORK_WIDTH
    std::vector<std::int16_t> input_weights;   // NETWORK_FEATURES rows of NETWORK_WIDTH
    std::vector<std::int32_t> hidden_bias;     // NETWORK_BUCKETS rows of NETWORK_HIDDEN
    std::vector<std::int8_t> hidden_weights;   // NETWORK_BUCKETS * NETWORK_HIDDEN rows of NETWORK_HEAD_INPUTS
    std::vector<std::int32_t> output_bias;     // NETWORK_BUCKETS
    std::vector<std::int16_t> output_weights;  // NETWORK_BUCKETS rows of NETWORK_HIDDEN
};

// A network of the right sizes with every parameter 0.
Network zero_network();
