/*
 * Reads, filters and writes the choice of engine for each side and for analysis. Parsing collects
 * names only while the reader is inside the choice's section, then passes the result through
 * engine_choice_within, so the caller gets no name that is missing from its list. Formatting does
 * not filter, so names must be filtered before they are written.
 */
#include "app/engine_choice.h"

#include <algorithm>

#include "app/ini_lines.h"

namespace {

// A chosen name is matched whole, from the '=' on: only blanks at its end go.
std::string without_trailing_blanks(std::string value) {
    // For a value of blanks only the search gives npos, and npos + 1 wraps to 0, so the whole
    // value is erased.
    value.erase(value.find_last_not_of(" \t") + 1);
    return value;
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
    read_ini_lines(
        text, [&](const std::string &section) { in_choice = section == ENGINE_CHOICE_SECTION; },
        [&](const std::string &key, const std::string &value) {
            // Keys in the engines' own sections are passed over; a key repeated in the choice's
            // section replaces the earlier value.
            if (in_choice) take_key(choice, key, without_trailing_blanks(value));
        });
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
