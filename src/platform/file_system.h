#pragma once
// Small file-system helpers over POSIX calls.

#include <string>

bool path_exists(const std::string &path);
bool is_folder(const std::string &path);
// Creates one folder; an existing folder counts as success.
bool make_folder(const std::string &path);
// Creates an absolute folder path with every missing folder above it.
bool make_folder_path(const std::string &path);
// Reads a whole file into `data`; false when it cannot be opened or read.
bool read_whole_file(const std::string &path, std::string &data);
// Replaces `path` with `data` through a temporary file in the same folder and
// a rename, so readers see either the old file or the whole new one. On
// failure the old file is left as it was and no temporary file remains.
bool replace_file_atomically(const std::string &path, const std::string &data);
bool set_working_folder(const std::string &path);
// Asks the kernel to drop the cached pages of the file, so that the next
// reads come from the disk (for benchmarks of cold starts). False when the
// file cannot be opened.
bool drop_cached_pages(const std::string &path);
