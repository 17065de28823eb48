/*
 * Settles the path first, then reads into a fresh network that is handed out only when
 * read_network succeeds.
 */
#include "eval/program_network.h"

#include <cstdlib>

#include "eval/network_file.h"
#include "platform/program_file.h"

std::string program_network_path() {
    const char *named = std::getenv("TARNWICK_NETWORK");
    // A variable that is set but empty counts as unset.
    if (named && *named) return named;
    return working_or_program_folder(NETWORK_FILE_NAME);
}

std::shared_ptr<const Network> load_program_network(const LogSink &log) {
    const std::string path = program_network_path();
    auto net = std::make_shared<Network>();
    std::string reason;
    if (read_network(path, *net, reason)) return net;
    if (log) log("Cannot use the network file " + path + " (" + reason + "): evaluating with the pattern weights");
    return nullptr;
}
