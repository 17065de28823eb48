#pragma once
// Program folder, per-user data folder, instance number and the names built
// from them. Set once at start-up and read everywhere.

#include <string>

struct AppFolders {
    std::string program_folder;  // with a trailing separator
    std::string data_folder;     // with a trailing separator; empty: the working folder
    int instance = 0;
    std::string suffix;          // "" for instance 0, else "[n]"
    std::string main_log_path = "Tarnwick.log";
    std::string egdb_log_path = "egdb.log";
    std::string program_title;
    std::string short_name;
};

const AppFolders &app_folders();
AppFolders &mutable_app_folders();
