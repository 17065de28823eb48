#pragma once
// A whole file mapped read-only: its bytes are read on demand through the
// page cache, which keeps what fits and drops pages under memory pressure.

#include <cstddef>
#include <string>

class MappedFile {
  public:
    MappedFile() = default;
    MappedFile(const MappedFile &) = delete;
    MappedFile &operator=(const MappedFile &) = delete;
    MappedFile(MappedFile &&other) noexcept;
    MappedFile &operator=(MappedFile &&other) noexcept;
    ~MappedFile();

    const unsigned char *data() const { return data_; }
    std::size_t size() const { return size_; }
    bool is_open() const { return open_; }

    // Maps `path` when it names a regular file; false with `why` set otherwise.
    // A mapping held before is released first.
    bool open(const std::string &path, std::string &why);
    void close();

  private:
    const unsigned char *data_ = nullptr;
    std::size_t size_ = 0;
    bool open_ = false;
};
