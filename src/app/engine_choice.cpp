#include "app/engine_choice.h"

#include <algorithm>

namespace {

std::string trimmed(const std::string &text) {
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r") + 1 - first);
}

void take_key(EngineChoice &choice, const std::string &key, const std::string &value) {
    if (key == "white") choice.white = value;
    else if (key == "black") choice.black = value;
    else if (key == "analysis") choice.analysis = value;
}

void keep_known(std::string &name, const std::vector<ExternalEngine> &engines) {
    if (std::none_of(engines.begin(), engines.end(), [&](const ExternalEngine &e) { return e.name == name; }))
        name.clear();
}

}  // namespace

EngineChoice parse_engine_choice(const std::string &text, const std::vector<ExternalEngine> &engines) {
    EngineChoice choice;
    bool in_choice = false;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string line = trimmed(text.substr(start, end - start));
        start = end + 1;
        if (line.empty() || line[0] == ';' || line[0] == '#') continue;
        if (line.front() == '[' && line.back() == ']') {
            in_choice = line == std::string("[") + ENGINE_CHOICE_SECTION + "]";
            continue;
        }
        const std::size_t equals = line.find('=');
        if (in_choice && equals != std::string::npos)
            take_key(choice, trimmed(line.substr(0, equals)), line.substr(equals + 1));
    }
    return engine_choice_within(choice, engines);
}

std::string format_engine_choice(const EngineChoice &choice) {
    return std::string("\n[") + ENGINE_CHOICE_SECTION + "]\nwhite=" + choice.white + "\nblack=" + choice.black +
           "\nanalysis=" + choice.analysis + "\n";
}

EngineChoice engine_choice_within(EngineChoice choice, const std::vector<ExternalEngine> &engines) {
    keep_known(choice.white, engines);
    keep_known(choice.black, engines);
    keep_known(choice.analysis, engines);
    return choice;
}
