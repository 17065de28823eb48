#pragma once
// What an engine of another program says of itself: it is started, greeted
// and ended again, for the Engines dialog.

#include <string>
#include <vector>

#include "app/external_engines.h"
#include "hub/hub_param.h"

struct EngineProbe {
    std::string error;  // why it could not be started; "" when it was
    std::string name, version, author;
    std::vector<HubParam> params;  // with the engine's own values
};

EngineProbe probe_engine(const ExternalEngine &engine);

// `params` with the values the entry sets (those that fit).
std::vector<HubParam> params_with_values(std::vector<HubParam> params,
                                         const std::vector<std::pair<std::string, std::string>> &values);

// The entry's settings that differ from the engine's own values, in the
// order of `params`.
std::vector<std::pair<std::string, std::string>> changed_params(const std::vector<HubParam> &defaults,
                                                                const std::vector<HubParam> &chosen);
