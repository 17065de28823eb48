/*
 * Loads the program's network for the network kind only; otherwise returns null.
 */
#include "game/evaluation_choice.h"

#include "eval/program_network.h"

std::shared_ptr<const Network> network_for(EvaluationKind kind, const LogSink &log) {
    if (kind != EvaluationKind::network) return nullptr;
    return load_program_network(log);
}
