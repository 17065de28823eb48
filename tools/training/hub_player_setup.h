#pragma once
// How to start a Hub engine as a match player: its program and arguments
// and the parameters it is given before `init`.

#include <string>
#include <utility>
#include <vector>

struct HubPlayerSetup {
    std::vector<std::string> command;
    std::vector<std::pair<std::string, std::string>> params;
};
