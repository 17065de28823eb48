#pragma once
// Program folder, per-user data folder, instance number and the names built
// from them. Set once at start-up and read everywhere.

#include <string>

struct AppFolders {
    std::string program_file;    // full path of the program's own file
    std::string program_folder;  // with a trailing separator
    std::string data_folder;     // with a trailing separator
    bool data_folder_is_fallback = false;  // the documents folder could not be used
    int instance = 0;
    std::string suffix;          // "" for instance 0, else "[n]"
    std::string main_log_path = "Tarnwick.log";
    std::string egdb_log_path = "egdb.log";
    std::string program_title;
    std::string short_name;
};

const AppFolders &app_folders();
AppFolders &mutable_app_folders();

struct ProgramFolder {
    std::string folder;           // "./" for a development build
    bool change_working_folder;   // false for a development build
};
// The program folder for the program file's path: its folder (the shared
// files' folder of an installed program), or "./" when that folder path
// contains "Release" or "Debug".
ProgramFolder program_folder_for(const std::string &program_file);

// Sets the program folder and, outside development builds, makes it the
// working folder.
void init_program_folder();

// "<documents>/Quillfen/Tarnwick International/", creating each of the three
// folders when missing; empty when `documents` is empty or a folder cannot be
// made (the logs then go to the working folder).
std::string make_data_folder(const std::string &documents);

// Fills the suffix, both log paths, the program title and the short name
// from the data folder and the instance number.
void set_instance_names(AppFolders &folders, int instance);

// Where the data goes when the documents folder cannot be used: the same
// folders under the XDG state folder, else under the runtime folder, else a
// private temporary folder of our own. Never the working folder, whose files
// are the user's.
std::string fallback_data_folder();

// Data folder, instance number (held until the process ends), log paths and
// titles. Calling it again gives up the number held before.
void init_data_folder();
