/*
 * Takes and releases an exclusive flock, reporting through FileLock whether it was obtained, is
 * held elsewhere or failed.
 */
#include "platform/file_lock.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

FileLock try_lock_file(const std::string &path) {
    FileLock lock;
    // Close-on-exec: programs we start must not inherit our instance lock.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return lock;
    int rc;
    do {
        rc = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc == 0) {
        lock.result = LockResult::LOCKED;
        lock.fd = fd;
        return lock;
    }
    // errno is read before the close, which may change it.
    lock.result = errno == EWOULDBLOCK ? LockResult::HELD_ELSEWHERE : LockResult::FAILED;
    ::close(fd);
    return lock;
}

// Closing the descriptor drops the lock; a second call finds -1 and does nothing.
void release_file_lock(FileLock &lock) {
    if (lock.fd >= 0) ::close(lock.fd);
    lock.fd = -1;
    lock.result = LockResult::FAILED;
}
