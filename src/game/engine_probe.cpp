/*
 * Starts an engine just long enough to copy out its identity and parameters, and converts between
 * a full parameter list and the name and value pairs an entry stores. params_with_values lays
 * stored pairs over a list; changed_params goes the other way and keeps what differs.
 */
#include "game/engine_probe.h"

#include "game/engine_set.h"

EngineProbe probe_engine(const ExternalEngine &engine) {
    EngineProbe probe;
    HubClientConfig config = hub_config_of(engine);
    config.params.clear();  // the engine's own values first
    config.greeting_only = true;  // its id and parameters come before init: no databases loaded for a look
    const std::unique_ptr<HubClient> client = HubClient::start(config, probe.error);
    // On failure only `error` is filled. The client is local, so it is destroyed on return, after
    // its answers were copied.
    if (!client) return probe;
    probe.name = client->name();
    probe.version = client->version();
    probe.author = client->author();
    probe.params = client->params();
    return probe;
}

std::vector<HubParam> params_with_values(std::vector<HubParam> params,
                                         const std::vector<std::pair<std::string, std::string>> &values) {
    for (const auto &[name, value] : values) {
        std::string why;
        // Names the list lacks are skipped, and `why` goes no further than this loop.
        if (HubParam *p = find_param(params, name)) set_hub_param(*p, value, why);
    }
    return params;
}

std::vector<std::pair<std::string, std::string>> changed_params(const std::vector<HubParam> &defaults,
                                                                const std::vector<HubParam> &chosen) {
    std::vector<std::pair<std::string, std::string>> changed;
    for (const HubParam &p : chosen) {
        const HubParam *d = find_param(defaults, p.name);
        // A parameter the defaults lack counts as changed.
        if (!d || d->value != p.value) changed.emplace_back(p.name, p.value);
    }
    return changed;
}
