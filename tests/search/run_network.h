#pragma once
// The evaluation of this test run. The test command runs the search, game,
// DamExchange, command-line and desktop tests a second time with
// TARNWICK_EVAL=network; the engines the tests make themselves then
// evaluate with the network file TARNWICK_NETWORK names, else the test
// network of the build (TW_TEST_NETWORK).

#include <cstdlib>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>

#include "eval/network_file.h"

// Null for the pattern evaluation. Called before a test starts a program
// (a Hub engine), so that the program inherits the choice. A run that asks for the network and
// names no usable file fails loudly instead of testing the pattern
// evaluation twice.
inline std::shared_ptr<const Network> run_network() {
    static const std::shared_ptr<const Network> network = []() -> std::shared_ptr<const Network> {
        const char *chosen = std::getenv("TARNWICK_EVAL");
        if (!chosen || std::strcmp(chosen, "network") != 0) return nullptr;
        auto net = std::make_shared<Network>();
        std::string reason;
        const char *named = std::getenv("TARNWICK_NETWORK");
        const std::string path = named && *named ? named : TW_TEST_NETWORK;
        ::setenv("TARNWICK_NETWORK", path.c_str(), 1);  // for the programs the tests start too
        if (!read_network(path, *net, reason))
            throw std::runtime_error("the network of this run, " + path + ", cannot be used: " + reason);
        return net;
    }();
    return network;
}
