#pragma once
// The file "engines.ini" beside the settings records: the engines of other
// programs the user added (see external_engines.h).

#include <cstddef>
#include <string>
#include <vector>

#include "app/engine_choice.h"
#include "app/external_engines.h"

inline constexpr std::size_t ENGINES_FILE_MAX_BYTES = 1 << 20;

struct EnginesLoad {
    std::vector<ExternalEngine> engines;
    EngineChoice choice;  // which of them play and analyse
    // Why the file was not read ("is a folder", "larger than ...", "not a
    // text file"); empty when it was read or is not there yet.
    std::string problem;
};

// The file's path in `folder` (ending in '/'); "" when `folder` is "".
std::string engines_file_path(const std::string &folder);

// Reads the engines from `folder`. A missing file gives none; a file that
// cannot be read as text gives none and says why.
EnginesLoad load_engines_from(const std::string &folder);
EnginesLoad load_engines();

// Writes every engine and the choice (its names of unknown engines made "") into `folder` (created when missing) through a
// temporary file and a rename. False, with the old file left as it was, when
// an engine cannot be stored as it is (see external_engines_storable) or the file cannot be written.
bool save_engines_to(const std::string &folder, const std::vector<ExternalEngine> &engines,
                     const EngineChoice &choice = {});
bool save_engines(const std::vector<ExternalEngine> &engines, const EngineChoice &choice = {});
