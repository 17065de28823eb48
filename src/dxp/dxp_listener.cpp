/*
 * Runs a thread that sleeps until woken and then accepts an opponent for as long as the shared
 * connection state says listening. Other threads steer it by changing the state first and
 * signalling afterwards: `wake` ends the idle sleep, `waker` cuts a socket wait short. The mutex
 * guards `woken` and `stopping`, while the state is atomic. The listener leaves the listening
 * state by compare-exchange, so it cannot overwrite a termination that happens at the same time.
 */
#include "dxp/dxp_listener.h"

#include <string>
#include <system_error>

#include "app/log.h"
#include "app/languages.h"
#include "platform/socket.h"

namespace {

constexpr int RETRY_PAUSE_MS = 100;

// String ids of the listener's texts.
constexpr int TEXT_LISTENING = 135;               // "Listening for Dxp connections"
constexpr int TEXT_CONNECTION_ESTABLISHED = 136;  // "Connection established"
constexpr int TEXT_LISTENING_TERMINATED = 137;    // "Listening terminated"

void say(const std::function<void(const std::string &)> &sink, int text_id) {
    if (sink) sink(language_text(text_id));
}

bool still_listening(DxpListener &l) {
    std::lock_guard lock(l.mutex);
    return !l.stopping && l.connection.state == DXP_STATE_LISTENING;
}

// Waits for a wake-up of the waker, at most `ms`.
void pause(DxpListener &l, int ms) {
    // The wake-up is consumed, or the next wait would return at once. Callers then go round their
    // loop and look at the state again.
    if (socket_wait_readable(-1, l.waker.fd(), ms) == SOCKET_WOKEN) l.waker.clear();
}

// Tries to accept until a connection comes or the state leaves listening.
bool listen_until_connected(DxpListener &l) {
    DxpConnection &c = l.connection;
    int listen_fd = -1;
    int failures = 0;
    bool accepted = false;
    // The listening socket is kept from one attempt to the next and reopened only after it failed.
    while (!accepted && still_listening(l)) {
        if (listen_fd < 0) {
            listen_fd = socket_listen(c.listen_address, c.port);
            if (listen_fd < 0) {
                if (failures == 0) log_printf("DXP: cannot listen on port %d, retrying\n", c.port);
                // With the default of 50 attempts there are 49 pauses of 100 ms, so the listener
                // gives up after about five seconds. Only the first failure and the last are
                // logged.
                if (++failures >= l.listen_attempts) {
                    log_printf("DXP: cannot listen on port %d, given up after %d attempts\n", c.port, failures);
                    if (l.hooks.window_line)
                        l.hooks.window_line("Cannot listen on port " + std::to_string(c.port));
                    break;
                }
                pause(l, RETRY_PAUSE_MS);
                continue;
            }
            c.listen_port = socket_local_port(listen_fd);
        }
        switch (socket_wait_readable(listen_fd, l.waker.fd(), c.listen_wait_ms)) {
        case SOCKET_READY:
            accepted = dxp_accept(c, listen_fd);
            // The pause keeps repeated failed accepts from turning into a busy loop.
            if (!accepted) pause(l, RETRY_PAUSE_MS);
            break;
        case SOCKET_WOKEN:
            l.waker.clear();
            break;
        case SOCKET_TIMEOUT:
            pause(l, RETRY_PAUSE_MS);
            break;
        case SOCKET_FAILED:
            socket_close(listen_fd);
            listen_fd = -1;
            c.listen_port = -1;
            pause(l, RETRY_PAUSE_MS);
            break;
        }
    }
    c.listen_port = -1;
    // The listening socket ends with the period, also after success; an accepted connection has a
    // descriptor of its own.
    socket_close(listen_fd);
    return accepted;
}

void listen_period(DxpListener &l) {
    DxpConnection &c = l.connection;
    // Drops a wake-up left over from earlier. A termination is not missed by this, because it
    // changes the state before signalling and the loop checks the state before it waits.
    l.waker.clear();
    say(l.hooks.window_line, TEXT_LISTENING);
    if (listen_until_connected(l)) {
        int expected = DXP_STATE_LISTENING;
        // Succeeds only if the state is still listening. If dxp_terminate has set it to none
        // meanwhile, the new connection is closed below instead of being announced.
        if (c.state.compare_exchange_strong(expected, DXP_STATE_CONNECTED)) {
            say(l.hooks.status_text, TEXT_CONNECTION_ESTABLISHED);
            if (l.hooks.connected) l.hooks.connected();
            // A peer that left at once may have been handled before the state
            // said connected; do not stay "connected" without a connection.
            if (!dxp_connected(c)) dxp_connection_lost(l);
            return;
        }
        dxp_close(c);  // terminated while the connection came in
    }
    say(l.hooks.window_line, TEXT_LISTENING_TERMINATED);
    // Declared afresh because a failed exchange overwrites its expected value. The exchange
    // matters when the listener gave up or is stopping; after a termination the state is left
    // alone.
    int expected = DXP_STATE_LISTENING;
    c.state.compare_exchange_strong(expected, DXP_STATE_NONE);
}

void listener_body(DxpListener &l) {
    for (;;) {
        {
            std::unique_lock lock(l.mutex);
            // The flag remembers a wake that came while the thread was busy listening, and the
            // condition ignores spurious wake-ups.
            l.wake.wait(lock, [&] { return l.woken || l.stopping; });
            if (l.stopping) return;
            l.woken = false;
        }
        const int state = l.connection.state;
        if (state == DXP_STATE_LISTENING) {
            listen_period(l);
        } else if (state == DXP_STATE_NONE && l.server_switch) {
            // Waking itself makes the next round find the listening state. The lock above is
            // already released, which dxp_listener_wake needs because it takes the same mutex.
            l.connection.state = DXP_STATE_LISTENING;
            dxp_listener_wake(l);
        }
    }
}

}  // namespace

DxpListener::~DxpListener() { dxp_listener_stop(*this); }

bool dxp_listener_start(DxpListener &l) {
    if (l.thread.joinable()) return true;
    try {
        // The thread keeps a reference to the listener, so the listener must stay alive and in
        // place until the thread is joined.
        auto body = [&l] { listener_body(l); };
        l.thread = l.make_thread ? l.make_thread(body) : std::thread(body);
    } catch (const std::system_error &) {
        return false;
    }
    return true;
}

void dxp_listener_stop(DxpListener &l) {
    {
        std::lock_guard lock(l.mutex);
        l.stopping = true;
    }
    // Both signals are needed, as the thread may be asleep on the condition or waiting on a
    // socket. The flag is set under the mutex so that it cannot slip in between the thread's check
    // and its sleep.
    l.wake.notify_all();
    l.waker.signal();
    if (l.thread.joinable()) l.thread.join();
}

void dxp_listener_wake(DxpListener &l) {
    {
        std::lock_guard lock(l.mutex);
        l.woken = true;
    }
    // Reaches only the idle sleep; a socket wait in progress runs on.
    l.wake.notify_all();
}

void dxp_wait_for_connection(DxpListener &l) {
    if (dxp_connected(l.connection)) return;  // one connection at a time
    l.connection.state = DXP_STATE_LISTENING;
    dxp_listener_wake(l);
}

void dxp_terminate(DxpListener &l) {
    // State first: a connection the listener accepts from here on is closed by
    // the listener itself, one accepted before is closed here.
    l.connection.state = DXP_STATE_NONE;
    // Cuts a running socket wait short so that listening ends promptly; an idle thread has nothing
    // to do and is left asleep.
    l.waker.signal();
    dxp_close(l.connection);
}

void dxp_connection_lost(DxpListener &l) {
    if (l.server_switch) {
        dxp_wait_for_connection(l);
    } else {
        l.connection.state = DXP_STATE_NONE;
    }
}
