/*
 * Locates shipped files from the running executable, whose path comes from the /proc/self/exe
 * link. The file name is cut off and an installed bin folder is exchanged for its share folder.
 */
#include "platform/program_file.h"

#include <climits>
#include <unistd.h>

std::string program_file_path() {
    char buffer[PATH_MAX + 1];
    // readlink writes no terminating zero, so the string is built from the returned count.
    const ssize_t n = ::readlink("/proc/self/exe", buffer, PATH_MAX);
    if (n <= 0) return {};
    return std::string(buffer, static_cast<std::size_t>(n));
}

std::string working_or_program_folder(const std::string &name) {
    if (::access(name.c_str(), F_OK) == 0) return name;
    const std::string program = program_file_path();
    if (program.empty()) return name;
    return shipped_files_folder(folder_of(program)) + name;
}

std::string shipped_files_folder(const std::string &program_folder) {
    const std::string bin = "/bin/";
    if (program_folder.size() < bin.size() || program_folder.compare(program_folder.size() - bin.size(), bin.size(), bin) != 0)
        return program_folder;
    // Keeps the slash before "bin": "/usr/bin/" has 9 characters, 9 - 5 + 1 = 5 remain, "/usr/".
    const std::string shared = program_folder.substr(0, program_folder.size() - bin.size() + 1) + "share/tarnwick/";
    return ::access(shared.c_str(), F_OK) == 0 ? shared : program_folder;
}

std::string folder_of(const std::string &path) {
    const auto cut = path.find_last_of('/');
    return cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
}
