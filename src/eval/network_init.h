#pragma once
// An untrained network of small random parameters, the same for the same
// seed on every machine: for tests and speed measurements only. It does not
// play well; a playing network comes from training.

#include <cstdint>

#include "eval/network.h"

Network random_network(std::uint64_t seed, NetworkSize size = NETWORK_FIRST_SIZE);
