#pragma once
// Errors of reading, replaying and building PDN games. The message is the
// text the user is shown.

#include <stdexcept>
#include <string>

struct PdnError : std::runtime_error {
    explicit PdnError(const std::string &message) : std::runtime_error(message) {}
};
