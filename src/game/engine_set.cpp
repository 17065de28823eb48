/*
 * Keeps one client per entry name and lends plain pointers to the controller's two player slots
 * and its analyser slot. use() releases the old engines, starts the chosen ones and fills the
 * slots; restart_failed() replaces only those that report a failure. The set owns the clients, so
 * the search has to forget a pointer before its client is destroyed.
 */
#include "game/engine_set.h"

#include <algorithm>

#include "game/controller.h"

HubClientConfig hub_config_of(const ExternalEngine &engine) {
    HubClientConfig config;
    config.command.push_back(engine.program);
    config.command.insert(config.command.end(), engine.arguments.begin(), engine.arguments.end());
    config.params = engine.params;
    // The engines start on the interface's thread: an engine that takes
    // longer than this to get ready is given up rather than freezing the window.
    config.init_timeout_ms = 60000;
    return config;
}

HubClient *EngineSet::client(const std::string &entry) const {
    for (const Running &r : running_)
        if (r.entry.name == entry) return r.client.get();
    return nullptr;
}

// A client already running under this name is returned as it is, so several roles share one
// process. A failed start adds a line to `errors` and leaves running_ unchanged.
HubClient *EngineSet::start(const ExternalEngine &entry, std::vector<std::string> &errors) {
    if (HubClient *running = client(entry.name)) return running;
    std::string error;
    std::unique_ptr<HubClient> c = HubClient::start(hub_config_of(entry), error);
    if (!c) {
        errors.push_back(entry.name + ": " + error);
        return nullptr;
    }
    running_.push_back(Running{entry, std::move(c)});
    // Points to the client itself, not to the vector's element, so it stays valid when running_
    // grows.
    return running_.back().client.get();
}

// A name without a running client yields null, which leaves that role to the built-in engine.
void EngineSet::hand_roles(Controller &c) const {
    c.players[WHITE] = client(choice_.white);
    c.players[BLACK] = client(choice_.black);
    c.analyser = client(choice_.analysis);
}

std::vector<std::string> EngineSet::use(Controller &c, const std::vector<ExternalEngine> &engines,
                                        const EngineChoice &choice) {
    release(c);
    choice_ = engine_choice_within(choice, engines);
    std::vector<std::string> errors, tried;
    for (const std::string *name : {&choice_.white, &choice_.black, &choice_.analysis}) {
        // `tried` also holds names that failed, so an engine chosen for two roles is started, and
        // its error reported, only once.
        if (name->empty() || std::find(tried.begin(), tried.end(), *name) != tried.end()) continue;
        tried.push_back(*name);
        for (const ExternalEngine &entry : engines)
            if (entry.name == *name) start(entry, errors);
    }
    hand_roles(c);
    return errors;
}

std::vector<std::string> EngineSet::restart_failed(Controller &c) {
    std::vector<ExternalEngine> again;
    for (Running &r : running_) {
        if (r.client->failure().empty()) continue;
        c.search.forget(r.client.get());
        // The entry is copied because erase_if destroys the original. The slots keep the old
        // pointers until hand_roles runs below.
        again.push_back(r.entry);
    }
    std::erase_if(running_, [](const Running &r) { return !r.client->failure().empty(); });
    std::vector<std::string> errors;
    for (const ExternalEngine &entry : again) start(entry, errors);
    hand_roles(c);
    return errors;
}

void EngineSet::release(Controller &c) {
    c.players[WHITE] = c.players[BLACK] = nullptr;
    c.analyser = nullptr;
    for (Running &r : running_) c.search.forget(r.client.get());
    running_.clear();
}
