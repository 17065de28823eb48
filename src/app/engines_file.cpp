/*
 * Loads and saves the engine list and the choice of engines as one text. Loading parses the
 * engines first, because the choice is checked against them. Saving refuses an unstorable list
 * before it touches the disk, then makes the folder and replaces the whole file.
 */
#include "app/engines_file.h"

#include "app/settings_store.h"
#include "platform/file_system.h"
#include "platform/regular_file.h"

std::string engines_file_path(const std::string &folder) { return folder.empty() ? std::string() : folder + "engines.ini"; }

EnginesLoad load_engines_from(const std::string &folder) {
    EnginesLoad load;
    const std::string path = engines_file_path(folder);
    if (path.empty() || !path_exists(path)) return load;
    std::string text;
    if (!read_regular_file(path, ENGINES_FILE_MAX_BYTES, text, load.problem)) return load;
    if (text.find('\0') != std::string::npos) {
        load.problem = "not a text file";
        return load;
    }
    load.engines = parse_external_engines(text);
    load.choice = parse_engine_choice(text, load.engines);
    return load;
}

EnginesLoad load_engines() { return load_engines_from(settings_folder()); }

bool save_engines_to(const std::string &folder, const std::vector<ExternalEngine> &engines,
                     const EngineChoice &choice) {
    if (!external_engines_storable(engines)) return false;
    // The empty test must come first, since size() - 1 would wrap; the cut takes off the trailing
    // '/'.
    if (folder.empty() || !make_folder_path(folder.substr(0, folder.size() - 1))) return false;
    // The choice is filtered against the list being saved, so removing an engine also clears it
    // from the choice.
    return replace_file_atomically(engines_file_path(folder), format_external_engines(engines) +
                                                                   format_engine_choice(engine_choice_within(choice, engines)));
}

bool save_engines(const std::vector<ExternalEngine> &engines, const EngineChoice &choice) {
    return save_engines_to(settings_folder(), engines, choice);
}
