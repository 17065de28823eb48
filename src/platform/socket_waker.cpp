/*
 * Keeps a pipe whose read end is polled beside a socket: a written byte keeps it readable until
 * clear() empties it. Without a pipe, both calls do nothing.
 */
#include "platform/socket_waker.h"

#include <fcntl.h>
#include <unistd.h>

SocketWaker::SocketWaker() {
    int fds[2];
    if (pipe2(fds, O_NONBLOCK | O_CLOEXEC) == 0) {
        read_fd_ = fds[0];
        write_fd_ = fds[1];
    }
}

SocketWaker::~SocketWaker() {
    if (read_fd_ >= 0) close(read_fd_);
    if (write_fd_ >= 0) close(write_fd_);
}

void SocketWaker::signal() {
    if (write_fd_ < 0) return;
    const char byte = 1;
    [[maybe_unused]] ssize_t written = write(write_fd_, &byte, 1);  // a full pipe is already signalled
}

void SocketWaker::clear() {
    if (read_fd_ < 0) return;
    // The read end is non-blocking, so the loop ends on an empty pipe.
    char buffer[64];
    while (read(read_fd_, buffer, sizeof buffer) > 0) {
    }
}
