#pragma once
// Opening the files we read (settings records, weights, books, PDN files,
// language files, training data) so that a named pipe never blocks us, a
// device never feeds us without end, and a folder is told apart from a file.

#include <cstdint>
#include <cstdio>
#include <string>

// Opens `path` for reading when it names a regular file. The open itself
// never blocks (a named pipe or a device is opened without waiting and then
// refused). Returns a descriptor in blocking mode, close-on-exec, and the
// file's size; or -1 with `why` set to a short reason such as "no such file",
// "is a folder", "not a regular file" or the system's text.
int open_regular_file(const std::string &path, std::string &why, std::uint64_t *size = nullptr);

// Reads a whole regular file of at most `max_bytes`; false with `why` set
// otherwise ("larger than <n> bytes" for a longer file).
bool read_regular_file(const std::string &path, std::size_t max_bytes, std::string &data, std::string &why);

// The same open as a C stream ("rb"); null with `why` set on failure.
std::FILE *open_regular_stream(const std::string &path, std::string &why, std::uint64_t *size = nullptr);

// Reads what is left of `fd` up to `max_bytes` more, appending to `data`;
// false on a read error.
bool read_some(int fd, std::size_t max_bytes, std::string &data);
