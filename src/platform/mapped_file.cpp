/*
 * Maps a regular file read-only and owns the mapping; moving hands it over and empties the source,
 * so it is unmapped once.
 */
#include "platform/mapped_file.h"

#include <cerrno>
#include <cstring>
#include <sys/mman.h>
#include <unistd.h>
#include <utility>

#include "platform/regular_file.h"

MappedFile::MappedFile(MappedFile &&other) noexcept
    : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)),
      open_(std::exchange(other.open_, false)) {}

MappedFile &MappedFile::operator=(MappedFile &&other) noexcept {
    if (this != &other) {
        close();
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
        open_ = std::exchange(other.open_, false);
    }
    return *this;
}

MappedFile::~MappedFile() { close(); }

bool MappedFile::open(const std::string &path, std::string &why) {
    // The old mapping goes first, so a failed open leaves the object closed.
    close();
    std::uint64_t size = 0;
    const int fd = open_regular_file(path, why, &size);
    if (fd < 0) return false;
    void *at = nullptr;
    // mmap rejects a length of 0, so an empty file counts as open with null data.
    if (size > 0) {
        at = ::mmap(nullptr, size, PROT_READ, MAP_SHARED, fd, 0);
        if (at == MAP_FAILED) {
            why = std::strerror(errno);
            ::close(fd);
            return false;
        }
    }
    ::close(fd);  // the mapping keeps the file
    data_ = static_cast<const unsigned char *>(at);
    size_ = size;
    open_ = true;
    return true;
}

void MappedFile::close() {
    // Tests the pointer, not open_, because an empty file has nothing to unmap; repeated calls do
    // nothing.
    if (data_) ::munmap(const_cast<unsigned char *>(data_), size_);
    data_ = nullptr;
    size_ = 0;
    open_ = false;
}
