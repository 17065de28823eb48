/*
 * Turns the engines text into a list of engines and back. The parser fills one engine while its
 * section lasts and hands it to keep when the next heading or the end of the text comes. The
 * storable checks mirror the reader's rules: they refuse what it would drop, trim, split or merge,
 * so they should pass before the list is formatted.
 */
#include "app/external_engines.h"

#include <algorithm>

#include "app/ini_lines.h"

namespace {

const std::string PARAM_PREFIX = "param.";

bool has_line_break(const std::string &text) { return text.find_first_of("\r\n") != std::string::npos; }

// Replacing in place keeps the parameter at its first position while the last value wins.
void set_param(ExternalEngine &engine, const std::string &name, const std::string &value) {
    for (auto &param : engine.params)
        if (param.first == name) {
            param.second = value;
            return;
        }
    engine.params.emplace_back(name, value);
}

// Arguments add up in file order, whereas a second program line replaces the first. The length
// test leaves out a bare "param." that has no name after it.
void set_key(ExternalEngine &engine, const std::string &key, const std::string &value) {
    if (key == "program") engine.program = value;
    else if (key == "argument") engine.arguments.push_back(value);
    else if (key.size() > PARAM_PREFIX.size() && key.compare(0, PARAM_PREFIX.size(), PARAM_PREFIX) == 0)
        set_param(engine, key.substr(PARAM_PREFIX.size()), value);
}

// An engine called `name` among the first `count` of `engines`.
bool named(const std::vector<ExternalEngine> &engines, std::size_t count, const std::string &name) {
    return std::any_of(engines.begin(), engines.begin() + static_cast<std::ptrdiff_t>(count),
                       [&](const ExternalEngine &e) { return e.name == name; });
}

// Ends a section. The engine is reset whether it was stored or dropped, so that its arguments and
// parameters cannot run on into the next section. A "[use]" section without a program line is
// dropped here too.
void keep(std::vector<ExternalEngine> &engines, ExternalEngine &engine) {
    if (!engine.name.empty() && !engine.program.empty() && !named(engines, engines.size(), engine.name))
        engines.push_back(std::move(engine));
    engine = ExternalEngine();
}

}  // namespace

std::vector<ExternalEngine> parse_external_engines(const std::string &text) {
    std::vector<ExternalEngine> engines;
    ExternalEngine current;
    bool in_section = false;
    read_ini_lines(
        text,
        [&](const std::string &section) {
            if (in_section) keep(engines, current);
            current.name = section;
            in_section = true;
        },
        [&](const std::string &key, const std::string &value) {
            if (in_section) set_key(current, key, value);
        });
    // No heading follows the last section, so it is stored here.
    if (in_section) keep(engines, current);
    return engines;
}

bool external_engine_storable(const ExternalEngine &engine) {
    // The reader trims the section line, so a name must not start or end with a blank.
    if (engine.name.empty() || engine.program.empty() || trim_blanks(engine.name) != engine.name) return false;
    // That section holds which engines play (see engine_choice.h).
    if (engine.name == "use") return false;
    // The reader would take the text after a line break as a line of its own.
    if (has_line_break(engine.name) || has_line_break(engine.program)) return false;
    if (std::any_of(engine.arguments.begin(), engine.arguments.end(), has_line_break)) return false;
    for (std::size_t i = 0; i < engine.params.size(); ++i) {
        const auto &[name, value] = engine.params[i];
        // The reader splits at the first '=', so a parameter "a=b" with value "c" would come back
        // as "a" with value "b=c". A blank at the name's end would be trimmed away with the key.
        if (name.empty() || trim_blanks(name) != name || name.find('=') != std::string::npos) return false;
        if (has_line_break(name) || has_line_break(value)) return false;
        // Looking only at earlier entries compares each pair once; set_param would merge two of
        // the same name into one.
        for (std::size_t j = 0; j < i; ++j)
            if (engine.params[j].first == name) return false;
    }
    return true;
}

bool external_engines_storable(const std::vector<ExternalEngine> &engines) {
    for (std::size_t i = 0; i < engines.size(); ++i) {
        if (!external_engine_storable(engines[i])) return false;
        if (named(engines, i, engines[i].name)) return false;
    }
    return true;
}

std::string format_external_engines(const std::vector<ExternalEngine> &engines) {
    std::string text = "; The engines of other programs, one section per engine.\n";
    for (const ExternalEngine &engine : engines) {
        text += "\n[" + engine.name + "]\nprogram=" + engine.program + "\n";
        for (const std::string &argument : engine.arguments) text += "argument=" + argument + "\n";
        for (const auto &[name, value] : engine.params) text += PARAM_PREFIX + name + "=" + value + "\n";
    }
    return text;
}
