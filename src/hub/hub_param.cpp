/*
 * Writes engine settings as `param` lines, reads such lines back and checks new values against
 * type and range. Values stay text: set_hub_param validates the text and stores it unchanged, and
 * param_bool and param_int convert it at each use. A name that is not in the list reads as false,
 * 0 or an empty text. type_name holds the spelling of the types for both directions, since type_of
 * searches through it.
 */
#include "hub/hub_param.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <sstream>

namespace {

const char *type_name(HubParamType t) {
    switch (t) {
    case HubParamType::BOOL: return "bool";
    case HubParamType::INT: return "int";
    case HubParamType::REAL: return "real";
    case HubParamType::ENUM: return "enum";
    case HubParamType::STRING: break;
    }
    return "string";
}

bool type_of(const std::string &name, HubParamType &t) {
    // A type added to the enum must also join this list, or its name is not recognised on reading.
    for (HubParamType k : {HubParamType::BOOL, HubParamType::INT, HubParamType::REAL, HubParamType::STRING,
                           HubParamType::ENUM})
        if (name == type_name(k)) return t = k, true;
    return false;
}

std::string number_text(double v) {
    char text[32];
    // Whole numbers below 1e15 are written in full: 1000000 gives `1000000`, where %g would give
    // `1e+06`.
    std::snprintf(text, sizeof text, v == std::floor(v) && std::fabs(v) < 1e15 ? "%.0f" : "%g", v);
    return text;
}

std::vector<std::string> words(const std::string &text) {
    std::istringstream in(text);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

}  // namespace

std::string hub_param_line(const HubParam &p) {
    HubLineBuilder b = hub_line("param");
    b.add("name", p.name).add("value", p.value).add("type", type_name(p.type));
    if (p.type == HubParamType::INT || p.type == HubParamType::REAL)
        b.add("min", number_text(p.min)).add("max", number_text(p.max));
    if (p.type == HubParamType::ENUM) {
        std::string all;
        // The values are joined by spaces and words() splits at white space, so an enum value must
        // be a single word to survive the round trip.
        for (const std::string &v : p.values) all += (all.empty() ? "" : " ") + v;
        b.add("values", all);
    }
    return b.text();
}

bool read_hub_param(const HubLine &line, HubParam &p) {
    const HubArgument *name = find_argument(line, "name");
    const HubArgument *value = find_argument(line, "value");
    const HubArgument *type = find_argument(line, "type");
    if (line.command != "param" || !name || name->value.empty()) return false;
    HubParam q;
    q.name = name->value;
    q.value = value ? value->value : "";
    // A type name that is not known does not refuse the line; the parameter is then handled as
    // free text.
    if (type && !type_of(type->value, q.type)) q.type = HubParamType::STRING;
    const HubArgument *min = find_argument(line, "min");
    const HubArgument *max = find_argument(line, "max");
    // A limit that is no number leaves the default of 0, as read_hub_number writes only on
    // success.
    if (min) read_hub_number(min->value, q.min);
    if (max) read_hub_number(max->value, q.max);
    if (const HubArgument *values = find_argument(line, "values")) q.values = words(values->value);
    p = q;
    return true;
}

bool set_hub_param(HubParam &p, const std::string &text, std::string &error) {
    // Set up front for every refusal below and cleared once the value has passed.
    error = "bad value of " + p.name + ": \"" + text + "\"";
    double v = 0;
    switch (p.type) {
    case HubParamType::BOOL:
        if (text != "true" && text != "false") return false;
        break;
    case HubParamType::INT:
        // Comparing with floor accepts a whole number however it is written: with a range of 1 to
        // 100, `1e2` passes and is stored as `1e2`, while `2.5` and `101` are refused.
        if (!read_hub_number(text, v) || v != std::floor(v) || v < p.min || v > p.max) return false;
        break;
    case HubParamType::REAL:
        if (!read_hub_number(text, v) || v < p.min || v > p.max) return false;
        break;
    case HubParamType::ENUM:
        if (std::find(p.values.begin(), p.values.end(), text) == p.values.end()) return false;
        break;
    case HubParamType::STRING: break;
    }
    error.clear();
    p.value = text;
    return true;
}

const HubParam *find_param(const std::vector<HubParam> &params, const std::string &name) {
    for (const HubParam &p : params)
        if (p.name == name) return &p;
    return nullptr;
}

HubParam *find_param(std::vector<HubParam> &params, const std::string &name) {
    for (HubParam &p : params)
        if (p.name == name) return &p;
    return nullptr;
}

bool param_bool(const std::vector<HubParam> &params, const std::string &name) {
    const HubParam *p = find_param(params, name);
    return p && p->value == "true";
}

int param_int(const std::vector<HubParam> &params, const std::string &name) {
    const HubParam *p = find_param(params, name);
    double v = 0;
    // Reading through double covers the forms set_hub_param lets through, such as `1e2`, which
    // gives 100.
    return p && read_hub_number(p->value, v) ? static_cast<int>(v) : 0;
}

std::string param_text(const std::vector<HubParam> &params, const std::string &name) {
    const HubParam *p = find_param(params, name);
    return p ? p->value : "";
}
