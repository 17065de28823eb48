#pragma once
// The full path of the running program's own file.

#include <string>

// Empty when the system cannot tell.
std::string program_file_path();
// `name` when the working folder has a file of that name, else the file of
// that name among the running program's shipped files (or `name` when that
// cannot be told).
std::string working_or_program_folder(const std::string &name);
// The folder of the program's shipped files (weights, book, languages,
// help): `program_folder` itself, or "<prefix>/share/tarnwick/" for a
// program installed as "<prefix>/bin/<program>" when that folder exists.
std::string shipped_files_folder(const std::string &program_folder);
// The folder part of a path, up to and including its last '/'; empty without one.
std::string folder_of(const std::string &path);
