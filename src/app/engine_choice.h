#pragma once
// Which engine plays each side and which one analyses, kept in the
// "[use]" section of "engines.ini": `white=`, `black=` and `analysis=`
// name a section of an engine of another program; a missing or empty key,
// or a name that is no engine's, means the built-in engine.

#include <string>
#include <vector>

#include "app/external_engines.h"

// The section of the choice; no engine may be called so.
inline constexpr const char *ENGINE_CHOICE_SECTION = "use";

struct EngineChoice {
    std::string white, black, analysis;  // engine names; "" for the built-in engine

    friend bool operator==(const EngineChoice &, const EngineChoice &) = default;
};

// The choice of an "engines.ini" text. Names of engines not in `engines`
// become "" (the built-in engine).
EngineChoice parse_engine_choice(const std::string &text, const std::vector<ExternalEngine> &engines);
// The "[use]" section's text.
std::string format_engine_choice(const EngineChoice &choice);
// `choice` with every name that is not among `engines` made "".
EngineChoice engine_choice_within(EngineChoice choice, const std::vector<ExternalEngine> &engines);
