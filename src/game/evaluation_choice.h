#pragma once
// Which evaluation the engine searches with: the pattern weights, or the
// program's network when the settings choose it and its file can be used.

#include <memory>

#include "app/settings4.h"
#include "eval/network.h"
#include "platform/log_sink.h"

// The network for `kind`: null for the pattern evaluation, and null too
// (with a line in `log`) when the program's network file cannot be used.
std::shared_ptr<const Network> network_for(EvaluationKind kind, const LogSink &log);
