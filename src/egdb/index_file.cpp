/*
 * Reads an index file whole through a descriptor that is closed on every path once opened; when
 * the open fails, `text` keeps its old contents.
 */
#include "egdb/index_file.h"

#include <unistd.h>

#include <cstdint>
#include <new>

#include "platform/regular_file.h"

IndexFileRead read_index_file(const std::string &path, std::string &text) {
    std::string why;
    std::uint64_t size = 0;
    const int fd = open_regular_file(path, why, &size);
    if (fd < 0) return INDEX_FILE_MISSING;
    text.clear();
    IndexFileRead result = INDEX_FILE_MISSING;
    try {
        if (size > text.max_size()) result = INDEX_FILE_NO_MEMORY;
        else if (read_some(fd, static_cast<std::size_t>(size), text)) result = INDEX_FILE_READ;
    } catch (const std::bad_alloc &) {
        // Assigning a fresh string gives back the memory that clear() could keep.
        text = std::string();
        result = INDEX_FILE_NO_MEMORY;
    }
    ::close(fd);
    return result;
}
