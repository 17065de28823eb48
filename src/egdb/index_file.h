#pragma once
// Reading a whole text index file into memory.

#include <string>

enum IndexFileRead {
    INDEX_FILE_READ,
    INDEX_FILE_MISSING,    // not there, not a regular file, or not readable
    INDEX_FILE_NO_MEMORY,  // its text does not fit in memory
};

IndexFileRead read_index_file(const std::string &path, std::string &text);
