/*
 * Wraps the POSIX socket calls for both sides of a TCP connection. A client connects and a server
 * listens, waits and accepts; both then send and receive on blocking descriptors. Calls cut short
 * by a signal are repeated, so callers do not see EINTR from waiting, accepting, sending or
 * receiving. The caller owns each returned descriptor and ends it with socket_close.
 */
#include "platform/socket.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

void tell(std::string *why, const std::string &text) {
    if (why) *why = text;
}

// The caller must release the returned list with freeaddrinfo. A null host together with `passive`
// gives the wildcard address, which is how a listener gets all interfaces.
addrinfo *resolve(const char *host, int port, bool passive, std::string *why) {
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_protocol = IPPROTO_TCP;
    if (passive) hints.ai_flags = AI_PASSIVE;
    const std::string service = std::to_string(port);
    addrinfo *result = nullptr;
    const int error = getaddrinfo(host, service.c_str(), &hints, &result);
    if (error != 0) {
        tell(why, std::string("cannot resolve \"") + (host ? host : "") + "\": " + gai_strerror(error));
        return nullptr;
    }
    return result;
}

// Reads the flags first so that the descriptor's other status flags survive the change.
bool set_blocking(int fd, bool blocking) {
    const int flags = fcntl(fd, F_GETFL, 0);
    if (flags < 0) return false;
    return fcntl(fd, F_SETFL, blocking ? flags & ~O_NONBLOCK : flags | O_NONBLOCK) == 0;
}

// Finishes a non-blocking connect within the time limit.
bool wait_connected(int fd, int timeout_ms, std::string *why) {
    pollfd p{fd, POLLOUT, 0};
    int ready;
    do ready = poll(&p, 1, timeout_ms);
    while (ready < 0 && errno == EINTR);
    if (ready == 0) {
        char text[64];
        // 1500 ms is reported as "no answer within 1.5 s".
        std::snprintf(text, sizeof text, "no answer within %g s", timeout_ms / 1000.0);
        tell(why, text);
    }
    if (ready < 0) tell(why, std::strerror(errno));
    if (ready <= 0) return false;
    // A refused connection also ends the poll, so being writable does not prove success; SO_ERROR
    // holds the outcome of the connect.
    int error = 0;
    socklen_t length = sizeof error;
    if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0) error = errno;
    if (error != 0) tell(why, std::strerror(error));
    return error == 0;
}

}  // namespace

int socket_connect(const std::string &host, int port, int timeout_ms, std::string *why) {
    addrinfo *address = resolve(host.c_str(), port, false, why);
    if (!address) return -1;
    // Non-blocking from the start, since a blocking connect would not keep to `timeout_ms`.
    int fd = socket(address->ai_family, address->ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK, address->ai_protocol);
    bool connected = false;
    if (fd >= 0) {
        if (connect(fd, address->ai_addr, address->ai_addrlen) == 0)
            connected = true;
        else if (errno == EINPROGRESS)
            connected = wait_connected(fd, timeout_ms, why);
        else
            tell(why, std::strerror(errno));
        // The time limit covers the connect alone; from here on the caller gets a blocking socket.
        connected = connected && set_blocking(fd, true);
    }
    freeaddrinfo(address);
    if (!connected && fd >= 0) {
        close(fd);
        fd = -1;
    }
    return fd;
}

int socket_listen(const std::string &address, int port, std::string *why) {
    addrinfo *info = resolve(address.empty() ? nullptr : address.c_str(), port, true, why);
    if (!info) return -1;
    int fd = socket(info->ai_family, info->ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK, info->ai_protocol);
    if (fd >= 0) {
        const int on = 1;
        // Allows the port to be bound again while old connections on it linger in TIME_WAIT.
        setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        // The reason must be taken from errno before close, which may change it.
        if (bind(fd, info->ai_addr, info->ai_addrlen) != 0 || listen(fd, SOMAXCONN) != 0) {
            tell(why, std::strerror(errno));
            close(fd);
            fd = -1;
        }
    }
    freeaddrinfo(info);
    return fd;
}

// Gives the real port after socket_listen was asked for port 0.
int socket_local_port(int fd) {
    sockaddr_in address{};
    socklen_t length = sizeof address;
    if (getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length) != 0) return -1;
    return ntohs(address.sin_port);
}

SocketWait socket_wait_readable(int fd, int wake_fd, int timeout_ms) {
    // poll ignores negative descriptors, so a `wake_fd` of -1 never reports an event.
    pollfd p[2] = {{fd, POLLIN, 0}, {wake_fd, POLLIN, 0}};
    int ready;
    do ready = poll(p, 2, timeout_ms);
    while (ready < 0 && errno == EINTR);
    if (ready < 0) return SOCKET_FAILED;
    if (ready == 0) return SOCKET_TIMEOUT;
    // Any event on the wake descriptor counts, and it is looked at first so that a busy socket
    // cannot hide a wake-up.
    if (p[1].revents) return SOCKET_WOKEN;
    // A hang-up (POLLHUP) is left out on purpose of the test: it counts as ready, and the next
    // receive tells the caller that the peer closed.
    if (p[0].revents & (POLLERR | POLLNVAL)) return SOCKET_FAILED;
    return SOCKET_READY;
}

// The listener's non-blocking mode is not inherited on Linux, so a connection starts out blocking.
int socket_accept(int listen_fd) {
    int fd;
    do fd = accept4(listen_fd, nullptr, nullptr, SOCK_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    return fd;
}

// Splits the limit into seconds and microseconds: 1500 ms becomes 1 s and 500000 us. Zero means no
// limit.
void socket_set_send_timeout(int fd, int timeout_ms) {
    timeval limit{timeout_ms / 1000, (timeout_ms % 1000) * 1000};
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
}

// On false, some of the bytes may already have gone out, so the data cannot simply be sent again
// on the same connection.
bool socket_send_all(int fd, const char *data, std::size_t size) {
    if (fd < 0) return false;
    while (size > 0) {
        // MSG_NOSIGNAL turns the SIGPIPE of a closed peer into an ordinary error.
        const ssize_t sent = send(fd, data, size, MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR) continue;
        if (sent <= 0) return false;
        data += sent;
        size -= std::size_t(sent);
    }
    return true;
}

long socket_receive(int fd, char *buffer, std::size_t size) {
    ssize_t received;
    do received = recv(fd, buffer, size, 0);
    while (received < 0 && errno == EINTR);
    return long(received);
}

// The descriptor stays allocated after this and still needs socket_close.
void socket_shutdown(int fd) {
    if (fd >= 0) shutdown(fd, SHUT_RDWR);
}

void socket_close(int fd) {
    if (fd >= 0) close(fd);
}
