#pragma once
// The full path of the running program's own file.

#include <string>

// Empty when the system cannot tell.
std::string program_file_path();
// `name` when the working folder has a file of that name, else the file of
// that name beside the running program (or `name` when that cannot be told).
std::string working_or_program_folder(const std::string &name);
// The folder part of a path, up to and including its last '/'; empty without one.
std::string folder_of(const std::string &path);
