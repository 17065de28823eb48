#pragma once
// The settings a Hub engine offers its interface (`param` lines) and their
// values as `set-param` changes them.

#include <string>
#include <vector>

#include "hub/hub_line.h"

enum class HubParamType { BOOL, INT, REAL, STRING, ENUM };

struct HubParam {
    std::string name;
    HubParamType type = HubParamType::STRING;
    std::string value;            // the current value, as text
    double min = 0, max = 0;      // INT and REAL
    std::vector<std::string> values;  // ENUM
};

// The `param` line announcing `p`.
std::string hub_param_line(const HubParam &p);
// Reads a `param` line; false when it is none or malformed.
bool read_hub_param(const HubLine &line, HubParam &p);

// Sets the value of `p` from `text` when it fits the type and the range;
// false with the reason in `error` (nothing changed).
bool set_hub_param(HubParam &p, const std::string &text, std::string &error);

// The parameter called `name` in `params`; null when there is none.
const HubParam *find_param(const std::vector<HubParam> &params, const std::string &name);
HubParam *find_param(std::vector<HubParam> &params, const std::string &name);
bool param_bool(const std::vector<HubParam> &params, const std::string &name);
int param_int(const std::vector<HubParam> &params, const std::string &name);
std::string param_text(const std::vector<HubParam> &params, const std::string &name);
