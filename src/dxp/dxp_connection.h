#pragma once
// The one TCP connection to a DamExchange opponent: opening it as initiator
// or follower, the receive thread that cuts the byte stream into messages,
// sending, reading the received messages, and closing.
//
// Threads: the user interface opens as initiator, sends, reads and closes; the
// listener thread (dxp_listener.h) opens as follower; one receive thread per
// connection puts complete messages into the ring and posts one event per
// message (its kind 1 to 8), or DXP_CONNECTION_LOST when the peer closed, the
// socket failed, a send failed or the stream broke the protocol (a message
// longer than 132 characters, an unknown first letter). Closing from our side
// posts no event. The event sink is called on the receive thread and must
// only queue the event: it must not open, close or destroy the connection.

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "dxp/dxp_message.h"
#include "dxp/dxp_ring.h"

inline constexpr int DXP_DEFAULT_PORT = 27531;

enum DxpState : int { DXP_STATE_NONE = 0, DXP_STATE_LISTENING = 1, DXP_STATE_CONNECTED = 2 };

using DxpEventSink = std::function<void(int event)>;

struct DxpConnection {
    // Settings, fixed before the connection is first used.
    DxpEventSink events;
    int port = DXP_DEFAULT_PORT;       // 0 lets the system choose (see listen_port)
    std::string listen_address;        // follower: "" for all interfaces
    int listen_wait_ms = 1000;         // follower: how long one attempt waits
    int connect_timeout_ms = 10000;    // initiator
    std::string open_error;            // why the last dxp_open failed
    int send_timeout_ms = 10000;       // a peer that stops reading loses the connection

    std::atomic<int> state{DXP_STATE_NONE};  // kept by the user interface and the listener
    std::atomic<int> listen_port{-1};        // the bound port while listening, else -1

    // Inside: the socket and the receive thread.
    std::mutex life_mutex;    // opening and closing
    std::mutex socket_mutex;  // `socket` and `closing`, and every send
    int socket = -1;          // closed only by the receive thread (or by Close before it ran)
    bool closing = false;     // Close has begun: the end of the stream is no loss
    std::thread receiver;
    DxpRing ring;

    DxpConnection() = default;
    DxpConnection(const DxpConnection &) = delete;
    DxpConnection &operator=(const DxpConnection &) = delete;
    ~DxpConnection();
};

// With a host: connect as initiator. Without (empty host): listen once as
// follower, waiting at most `listen_wait_ms`. True when connected; the receive
// thread then runs. Fails while a connection is open. The state is left to the
// caller.
bool dxp_open(DxpConnection &connection, const std::string &host);

// Accepts a connection waiting on a listening socket and starts its receive
// thread. False when none was waiting or a connection is already open.
bool dxp_accept(DxpConnection &connection, int listen_fd);

// Shuts the connection down from our side and waits for the receive thread
// (no DXP_CONNECTION_LOST). Nothing happens without a connection.
void dxp_close(DxpConnection &connection);

bool dxp_connected(DxpConnection &connection);

// Encodes the message and sends it with its zero byte. False without a
// connection or when the send fails; a failed send ends the connection, and the
// receive thread then posts DXP_CONNECTION_LOST.
bool dxp_send_message(DxpConnection &connection, const DxpMessage &message);

enum DxpReceived { DXP_NO_MESSAGE, DXP_MESSAGE, DXP_MALFORMED };
// Takes the next received message. DXP_MALFORMED when its fields fail the
// checks of dxp_parse_text: the message is consumed, a line goes to the log and
// `message` has kind 0.
DxpReceived dxp_parse_message(DxpConnection &connection, DxpMessage &message);
