#pragma once
// A descriptor that another thread can make readable, to cut a
// socket_wait_readable short (a pipe to oneself).

class SocketWaker {
public:
    SocketWaker();
    ~SocketWaker();
    SocketWaker(const SocketWaker &) = delete;
    SocketWaker &operator=(const SocketWaker &) = delete;

    int fd() const { return read_fd_; }  // -1 when the pipe could not be made
    void signal();                       // safe from any thread
    void clear();                        // drains pending signals

private:
    int read_fd_ = -1;
    int write_fd_ = -1;
};
