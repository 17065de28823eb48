/*
 * Works out where the program's own files and the user's data live, and builds the log names and
 * titles from that. All results go into one shared AppFolders object, which both accessors return.
 * init_data_folder settles the data folder first, then the instance number, and only then the
 * names, since these need both.
 */
#include "app/folders.h"

#include <cstdio>

#include "app/instance.h"
#include "app/version.h"
#include "platform/file_system.h"
#include "platform/program_file.h"
#include "platform/user_folders.h"

namespace {

AppFolders &folders_instance() {
    static AppFolders folders;
    return folders;
}

// Static, so that the lock is still held after init_data_folder returns.
InstanceLock &held_instance() {
    static InstanceLock instance;
    return instance;
}

}  // namespace

const AppFolders &app_folders() { return folders_instance(); }
AppFolders &mutable_app_folders() { return folders_instance(); }

ProgramFolder program_folder_for(const std::string &program_file) {
    const std::string folder = shipped_files_folder(folder_of(program_file));
    // The words are looked for in the whole folder path, not just its last part, and upper and
    // lower case matter.
    if (folder.find("Release") != std::string::npos || folder.find("Debug") != std::string::npos)
        return {"./", false};
    return {folder, !folder.empty()};
}

void init_program_folder() {
    AppFolders &folders = folders_instance();
    folders.program_file = program_file_path();
    const ProgramFolder found = program_folder_for(folders.program_file);
    folders.program_folder = found.folder;
    if (found.change_working_folder) set_working_folder(found.folder);
}

std::string make_data_folder(const std::string &documents) {
    if (documents.empty()) return {};
    const std::string maker = documents + "/" + MAKER_NAME;
    const std::string data = maker + "/" + PROGRAM_NAME;
    // Parents come before children, and the first failure stops the chain.
    if (!make_folder(documents) || !make_folder(maker) || !make_folder(data)) return {};
    return data + "/";
}

void set_instance_names(AppFolders &folders, int instance) {
    folders.instance = instance;
    // Sixteen characters hold any positive int: ten digits, two brackets and the terminator make
    // 13. Instance 2 gives "[2]" and so "egdb[2].log"; instance 0 adds nothing.
    char suffix[16] = "";
    if (instance > 0) std::snprintf(suffix, sizeof suffix, "[%d]", instance);
    folders.suffix = suffix;
    folders.main_log_path = folders.data_folder + "Tarnwick" + folders.suffix + ".log";
    folders.egdb_log_path = folders.data_folder + "egdb" + folders.suffix + ".log";
    folders.program_title = std::string(PROGRAM_NAME) + folders.suffix + " " + VERSION_TEXT;
    folders.short_name = std::string(SHORT_PROGRAM_NAME) + folders.suffix + " " + VERSION_TEXT;
}

// Each place is tried only when the one before gave an empty path. The temporary folder is used
// directly, without the maker and program folders inside it. The result is empty when every place
// fails.
std::string fallback_data_folder() {
    const std::string state = state_home();
    std::string folder = !state.empty() && make_folder_path(state) ? make_data_folder(state) : std::string();
    if (folder.empty()) folder = make_data_folder(runtime_folder());
    if (folder.empty()) {
        const std::string temp = private_temp_folder("tarnwick");
        if (!temp.empty()) folder = temp + "/";
    }
    return folder;
}

void init_data_folder() {
    AppFolders &folders = folders_instance();
    folders.data_folder = make_data_folder(documents_folder());
    folders.data_folder_is_fallback = folders.data_folder.empty();
    if (folders.data_folder.empty()) folders.data_folder = fallback_data_folder();
    std::string lock_folder = runtime_folder();
    // The runtime folder is preferred for the locks; without one they go beside the data.
    lock_folder = lock_folder.empty() ? folders.data_folder : lock_folder + "/";
    InstanceLock &instance = held_instance();
    // The number held before is given up first, so that a repeated call can take it again and its
    // lock is not overwritten while held.
    release_instance(instance);
    instance = acquire_instance(lock_folder);
    set_instance_names(folders, instance.number);
}
