/*
 * Wraps POSIX calls for folders and whole files, reporting failure as false and leaving the cause
 * in no message. Reads and writes go through loops that retry after a signal and continue after
 * partial transfers.
 */
#include "platform/file_system.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

bool path_exists(const std::string &path) {
    struct stat st;
    return !path.empty() && ::stat(path.c_str(), &st) == 0;
}

bool is_folder(const std::string &path) {
    struct stat st;
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool make_folder(const std::string &path) {
    if (path.empty()) return false;
    if (::mkdir(path.c_str(), 0777) == 0) return true;
    // Something that exists but is not a folder, such as a plain file, is a failure.
    return errno == EEXIST && is_folder(path);
}

bool make_folder_path(const std::string &path) {
    if (path.empty() || path[0] != '/') return false;
    // Starts at 1 to pass over the root: "/a/b/c" creates "/a", then "/a/b", and the last call
    // adds the whole path.
    for (std::size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1))
        if (!make_folder(path.substr(0, slash))) return false;
    return make_folder(path);
}

// `data` is untouched when the file cannot be opened, but holds the part read so far when a later
// read fails.
bool read_whole_file(const std::string &path, std::string &data) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    data.clear();
    char buffer[65536];
    bool ok = true;
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0) {
            data.append(buffer, static_cast<std::size_t>(n));
        } else if (n == 0) {
            break;
        } else if (errno != EINTR) {
            ok = false;
            break;
        }
    }
    ::close(fd);
    return ok;
}

namespace {

bool write_all(int fd, const std::string &data) {
    std::size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

bool replace_file_atomically(const std::string &path, const std::string &data) {
    std::string temp = path + ".XXXXXX";
    // mkstemp writes the chosen name over the X's, so it needs a writable buffer ending in a null.
    std::vector<char> name(temp.begin(), temp.end());
    name.push_back('\0');
    const int fd = ::mkstemp(name.data());
    if (fd < 0) return false;
    temp = name.data();
    // Synced before the rename, so that after a crash the name does not lead to a file whose
    // contents never reached the disk.
    const bool written = write_all(fd, data) && ::fsync(fd) == 0;
    // A separate statement, so the descriptor is closed even when writing failed.
    const bool closed = ::close(fd) == 0;
    if (written && closed && ::rename(temp.c_str(), path.c_str()) == 0) return true;
    ::unlink(temp.c_str());
    return false;
}

bool set_working_folder(const std::string &path) { return !path.empty() && ::chdir(path.c_str()) == 0; }

bool drop_cached_pages(const std::string &path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    ::fdatasync(fd);
    // Dirty pages are not dropped by this advice, which is why the file is synced first. Offset 0
    // with length 0 means the whole file.
    const bool ok = ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED) == 0;
    ::close(fd);
    return ok;
}
