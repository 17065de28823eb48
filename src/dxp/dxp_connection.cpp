/*
 * Manages one connection from opening to closing. Both ways of opening end in install, which
 * publishes the socket and starts the receive thread; received texts come back through the ring
 * and are parsed on the caller's thread. Where both locks are needed, life_mutex is taken before
 * socket_mutex. Closing and a failed send only shut the socket down, leaving its release to the
 * receive thread.
 */
#include "dxp/dxp_connection.h"

#include <system_error>

#include "app/log.h"
#include "dxp/dxp_encode.h"
#include "dxp/dxp_parse.h"
#include "dxp/dxp_receive.h"
#include "platform/socket.h"

namespace {

// Makes `fd` the connection and starts its receive thread; closes `fd` and
// returns false when a connection is already open or the thread cannot start.
bool install(DxpConnection &c, int fd) {
    std::lock_guard life(c.life_mutex);
    {
        // Released again before the join below, since waiting with socket_mutex held could
        // deadlock with a receive thread that wants it.
        std::lock_guard lock(c.socket_mutex);
        if (c.socket >= 0) {
            socket_close(fd);
            return false;
        }
    }
    if (c.receiver.joinable()) c.receiver.join();  // the last connection's thread has ended or is ending
    // Only after the join, when the previous thread can no longer touch the ring.
    dxp_ring_reset(c.ring);
    socket_set_send_timeout(fd, c.send_timeout_ms);
    {
        std::lock_guard lock(c.socket_mutex);
        c.socket = fd;
        c.closing = false;
    }
    try {
        c.receiver = std::thread(dxp_receive_loop, std::ref(c), fd);
    } catch (const std::system_error &) {
        // No receive thread exists to release the socket here, so it is withdrawn and closed on
        // the spot.
        std::lock_guard lock(c.socket_mutex);
        c.socket = -1;
        socket_close(fd);
        log_printf("DXP: cannot start the receive thread\n");
        return false;
    }
    return true;
}

// Printable form of received text for the log.
std::string log_safe(const std::string &text) {
    std::string safe = text;
    for (char &ch : safe)
        if (ch < 0x20 || ch > 0x7E) ch = '?';
    return safe;
}

}  // namespace

DxpConnection::~DxpConnection() { dxp_close(*this); }

bool dxp_open(DxpConnection &c, const std::string &host) {
    // An early way out only; install repeats the check under the locks, as another thread may
    // connect in between.
    if (dxp_connected(c)) return false;
    if (!host.empty()) {
        const int fd = socket_connect(host, c.port, c.connect_timeout_ms, &c.open_error);
        return fd >= 0 && install(c, fd);
    }
    const int listen_fd = socket_listen(c.listen_address, c.port, &c.open_error);
    if (listen_fd < 0) return false;
    c.listen_port = socket_local_port(listen_fd);
    const bool accepted = socket_wait_readable(listen_fd, -1, c.listen_wait_ms) == SOCKET_READY && dxp_accept(c, listen_fd);
    c.listen_port = -1;
    socket_close(listen_fd);
    return accepted;
}

bool dxp_accept(DxpConnection &c, int listen_fd) {
    const int fd = socket_accept(listen_fd);
    return fd >= 0 && install(c, fd);
}

void dxp_close(DxpConnection &c) {
    std::lock_guard life(c.life_mutex);
    {
        std::lock_guard lock(c.socket_mutex);
        if (c.socket >= 0) {
            // Set under the lock and before the shutdown, so the receive thread can tell our own
            // closing from a loss.
            c.closing = true;
            socket_shutdown(c.socket);  // wakes the receive thread, which closes the socket
        }
    }
    dxp_ring_stop(c.ring);
    // A thread cannot join itself, so a call from the receive thread skips the wait.
    if (c.receiver.joinable() && c.receiver.get_id() != std::this_thread::get_id()) c.receiver.join();
}

bool dxp_connected(DxpConnection &c) {
    std::lock_guard lock(c.socket_mutex);
    return c.socket >= 0;
}

bool dxp_send_message(DxpConnection &c, const DxpMessage &message) {
    std::string text = dxp_encode_message(message);
    if (text.empty()) return false;
    text.push_back('\0');
    // Held for the whole send so that two messages cannot mix on the wire. A dxp_close meanwhile
    // waits until the send returns.
    std::lock_guard lock(c.socket_mutex);
    if (c.socket < 0) return false;
    if (socket_send_all(c.socket, text.data(), text.size())) return true;
    log_printf("DXP: send failed, the connection is lost\n");
    socket_shutdown(c.socket);  // the receive thread ends and reports the loss
    return false;
}

DxpReceived dxp_parse_message(DxpConnection &c, DxpMessage &message) {
    message = DxpMessage{};
    std::string text;
    if (!dxp_ring_take(c.ring, text)) return DXP_NO_MESSAGE;
    std::string fault;
    if (dxp_parse_text(text, message, &fault)) return DXP_MESSAGE;
    log_printf("DXP: malformed message (%s): %s\n", fault.c_str(), log_safe(text).c_str());
    return DXP_MALFORMED;
}
