#pragma once
// The engines of other programs the controller plays and analyses with:
// started from their "engines.ini" entries and the choice of which plays
// each side and which analyses, each entry in one process however many
// roles it has, and handed to the controller's slots.

#include <memory>
#include <string>
#include <vector>

#include "app/engine_choice.h"
#include "app/external_engines.h"
#include "hub/hub_client.h"

struct Controller;

// How the client runs an entry: its program and arguments, its parameters.
HubClientConfig hub_config_of(const ExternalEngine &engine);

class EngineSet {
public:
    EngineSet() = default;
    EngineSet(const EngineSet &) = delete;
    EngineSet &operator=(const EngineSet &) = delete;

    // Ends the engines in use (see release), then starts those `choice`
    // names and gives them their roles in `c`. A role whose engine cannot
    // start stays with the built-in engine; the returned lines say why,
    // one per engine, naming it.
    std::vector<std::string> use(Controller &c, const std::vector<ExternalEngine> &engines,
                                 const EngineChoice &choice);
    // Starts again, with the same roles, the engines that failed since
    // they were started (a new game). The lines of those that cannot start.
    std::vector<std::string> restart_failed(Controller &c);
    // The built-in engine takes every role back and the engines end.
    void release(Controller &c);

    const EngineChoice &choice() const { return choice_; }
    // The running engine of an entry; null when it has none.
    HubClient *client(const std::string &entry) const;

private:
    struct Running {
        ExternalEngine entry;
        std::unique_ptr<HubClient> client;
    };
    HubClient *start(const ExternalEngine &entry, std::vector<std::string> &errors);
    void hand_roles(Controller &c) const;

    std::vector<Running> running_;
    EngineChoice choice_;
};
