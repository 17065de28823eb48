#pragma once
// The full path of the running program's own file.

#include <string>

// Empty when the system cannot tell.
std::string program_file_path();
// The folder part of a path, up to and including its last '/'; empty without one.
std::string folder_of(const std::string &path);
