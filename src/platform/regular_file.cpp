/*
 * Opens and reads files through one gate, open_regular_file, which refuses whatever is not a
 * regular file. The whole-file reader and the C stream are both built on its descriptor, and each
 * failure leaves a short text in `why`.
 */
#include "platform/regular_file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string reason(int error) {
    switch (error) {
    case ENOENT: return "no such file";
    case EISDIR: return "is a folder";
    case EACCES: return "permission denied";
    default: return std::strerror(error);
    }
}

}  // namespace

int open_regular_file(const std::string &path, std::string &why, std::uint64_t *size) {
    if (path.empty()) {
        why = "no file name";
        return -1;
    }
    // O_NONBLOCK lets the open of a named pipe return without a writer, and O_NOCTTY keeps a
    // terminal from becoming the controlling one.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        why = reason(errno);
        return -1;
    }
    // The check is made on the open descriptor, not on the path, so a file exchanged in between
    // cannot slip past it.
    struct stat st {};
    const bool known = ::fstat(fd, &st) == 0;
    if (!known || !S_ISREG(st.st_mode)) {
        why = !known ? reason(errno) : S_ISDIR(st.st_mode) ? "is a folder" : "not a regular file";
        ::close(fd);
        return -1;
    }
    // Non-blocking mode was wanted for the open alone.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    if (size) *size = static_cast<std::uint64_t>(st.st_size);
    return fd;
}

// Stops at the end of the file or at the limit, whichever comes first. After an error, the bytes
// read so far remain in `data`.
bool read_some(int fd, std::size_t max_bytes, std::string &data) {
    char buffer[65536];
    while (max_bytes > 0) {
        const std::size_t want = max_bytes < sizeof buffer ? max_bytes : sizeof buffer;
        const ssize_t n = ::read(fd, buffer, want);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) break;
        data.append(buffer, static_cast<std::size_t>(n));
        max_bytes -= static_cast<std::size_t>(n);
    }
    return true;
}

bool read_regular_file(const std::string &path, std::size_t max_bytes, std::string &data, std::string &why) {
    data.clear();
    std::uint64_t size = 0;
    const int fd = open_regular_file(path, why, &size);
    if (fd < 0) return false;
    // One byte past the limit tells a file that grew since the size was taken.
    bool ok = size <= max_bytes && read_some(fd, max_bytes + 1, data);
    // With a limit of 10, a file that had 10 bytes when measured and 12 when read yields 11 bytes
    // here and is refused.
    if (ok && data.size() > max_bytes) ok = false;
    if (!ok) why = data.size() > max_bytes || size > max_bytes
                       ? "larger than " + std::to_string(max_bytes) + " bytes"
                       : "cannot be read";
    ::close(fd);
    // A failed read must not leave part of a file with the caller.
    if (!ok) data.clear();
    return ok;
}

std::FILE *open_regular_stream(const std::string &path, std::string &why, std::uint64_t *size) {
    const int fd = open_regular_file(path, why, size);
    if (fd < 0) return nullptr;
    // On success the stream owns the descriptor and fclose closes it; on failure it has to be
    // closed here.
    std::FILE *f = ::fdopen(fd, "rb");
    if (!f) {
        why = reason(errno);
        ::close(fd);
    }
    return f;
}
