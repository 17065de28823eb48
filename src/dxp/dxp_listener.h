#pragma once
// The listener thread: runs for the program's life and waits, while the
// connection state is "listening", for an opponent to connect.
//
// Woken with the state listening, it shows "Listening for Dxp connections",
// keeps a listening socket and tries to accept (each attempt waits
// `listen_wait_ms`, then pauses 100 ms) while the state stays listening. A
// connection sets the state to connected, puts "Connection established" into
// the status bar and calls `connected`. When the state leaves listening it
// shows "Listening terminated" and sets the state to none. Woken with the
// state none and the server switch set, it starts listening by itself.
//
// The hooks are called on the listener thread and must only queue their work.

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "dxp/dxp_connection.h"
#include "platform/socket_waker.h"

struct DxpListenerHooks {
    std::function<void(const std::string &)> window_line;  // a line for the DamExchange window
    std::function<void(const std::string &)> status_text;  // a text for the status bar
    std::function<void()> connected;                        // menu items, match counters
};

struct DxpListener {
    explicit DxpListener(DxpConnection &c) : connection(c) {}
    DxpListener(const DxpListener &) = delete;
    DxpListener &operator=(const DxpListener &) = delete;
    ~DxpListener();

    DxpConnection &connection;
    DxpListenerHooks hooks;                  // set before dxp_listener_start
    std::atomic<bool> server_switch{false};  // listen again after a lost connection
    // Attempts at a port that cannot be listened on (one each 100 ms) before
    // the listener gives up and stops listening.
    int listen_attempts = 50;
    // Creates the listener's thread (std::thread when empty); a factory that
    // throws std::system_error stands for a system out of threads.
    std::function<std::thread(std::function<void()>)> make_thread;

    std::mutex mutex;
    std::condition_variable wake;
    bool woken = false;
    bool stopping = false;
    SocketWaker waker;  // cuts a listening wait short
    std::thread thread;
};

// Starts the listener's thread; false when it cannot be created.
bool dxp_listener_start(DxpListener &listener);
// Ends the thread (program end); stops listening first.
void dxp_listener_stop(DxpListener &listener);
// Wakes the thread to look at the state.
void dxp_listener_wake(DxpListener &listener);

// "Wait for DXP connection": state listening, wake the listener (nothing
// while a connection is open).
void dxp_wait_for_connection(DxpListener &listener);
// "Terminate connection": close the connection and end any listening; state none.
void dxp_terminate(DxpListener &listener);
// The user interface's answer to DXP_CONNECTION_LOST: state none, or with
// the server switch listening again.
void dxp_connection_lost(DxpListener &listener);
