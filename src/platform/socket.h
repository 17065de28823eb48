#pragma once
// IPv4 stream sockets over POSIX. Handles are plain file descriptors, -1 for
// none. Nothing here raises SIGPIPE: sends to a closed peer fail instead.

#include <cstddef>
#include <string>

// Resolves the host (name or dotted address) and connects to the port of its
// first IPv4 address, giving up after `timeout_ms`. Returns the socket or -1;
// `why`, when given, then tells a name that does not resolve from a refused
// connection or a time-out.
int socket_connect(const std::string &host, int port, int timeout_ms, std::string *why = nullptr);

// A non-blocking listening socket bound to the address ("" for all
// interfaces) and port (0 lets the system choose). Returns the socket or -1,
// with the reason in `why` when given.
int socket_listen(const std::string &address, int port, std::string *why = nullptr);

// The local port a socket is bound to, or -1.
int socket_local_port(int fd);

enum SocketWait { SOCKET_READY, SOCKET_TIMEOUT, SOCKET_WOKEN, SOCKET_FAILED };
// Waits at most `timeout_ms` until `fd` is readable or `wake_fd` (-1 for
// none) becomes readable; the wake descriptor wins when both are.
SocketWait socket_wait_readable(int fd, int wake_fd, int timeout_ms);

// Accepts a waiting connection on a listening socket; -1 when none is there.
// The new socket blocks.
int socket_accept(int listen_fd);

// Limits how long one send may block (a peer that stops reading).
void socket_set_send_timeout(int fd, int timeout_ms);

// Sends every byte, repeating partial sends. False when the peer is gone, the
// send timed out or the socket failed.
bool socket_send_all(int fd, const char *data, std::size_t size);

// Receives up to `size` bytes: the count, 0 when the peer closed, -1 on error.
long socket_receive(int fd, char *buffer, std::size_t size);

// Ends both directions; wakes a thread blocked in a receive on this socket.
void socket_shutdown(int fd);
void socket_close(int fd);
