#pragma once
// The parameters of one network evaluation (see network_architecture.h),
// as read from a network file. Read-only once loaded; several engines may
// share one.

#include <cstdint>
#include <string>
#include <vector>

#include "eval/network_architecture.h"

struct Network {
    NetworkSize size;                          // W and H below
    std::vector<std::int16_t> input_bias;      // W
    std::vector<std::int16_t> input_weights;   // NETWORK_FEATURES rows of W
    std::vector<std::int32_t> hidden_bias;     // NETWORK_BUCKETS rows of H
    std::vector<std::int8_t> hidden_weights;   // NETWORK_BUCKETS * H rows of 2W
    std::vector<std::int32_t> output_bias;     // NETWORK_BUCKETS
    std::vector<std::int16_t> output_weights;  // NETWORK_BUCKETS rows of H
};

// A network of the given sizes (allowed ones) with every parameter 0.
Network zero_network(NetworkSize size = NETWORK_FIRST_SIZE);

// "W/H", as the sizes are named in options and reports.
std::string network_size_text(NetworkSize size);
