#pragma once
// The engines of other programs the user added, as kept in the text file
// "engines.ini": one section per engine, headed by its name in brackets,
// then `program=`, one `argument=` line per argument in order, and one
// `param.<name>=<value>` line per parameter the user set. Lines starting
// with ';' or '#' are comments; a value is everything after the first '='.

#include <string>
#include <utility>
#include <vector>

struct ExternalEngine {
    std::string name;                      // as the user sees it in the lists
    std::string program;                   // the program file
    std::vector<std::string> arguments;    // given to it as they are, no shell
    std::vector<std::pair<std::string, std::string>> params;  // name, value

    friend bool operator==(const ExternalEngine &, const ExternalEngine &) = default;
};

// The engines of an "engines.ini" text. Unknown keys, lines that are not
// `key=value` and key lines before the first section are skipped; a section
// without a name or a program is dropped, and so is a later section of a
// name already read. A parameter set twice keeps its last value.
std::vector<ExternalEngine> parse_external_engines(const std::string &text);

// True when `engine` can be written so that parse_external_engines gives it
// back unchanged: a name (not "use") and a program, no line break anywhere, no '=' in a
// parameter name, no parameter named twice.
bool external_engine_storable(const ExternalEngine &engine);

// Every engine storable and no name used twice.
bool external_engines_storable(const std::vector<ExternalEngine> &engines);

// The text of `engines`, which should be storable.
std::string format_external_engines(const std::vector<ExternalEngine> &engines);
