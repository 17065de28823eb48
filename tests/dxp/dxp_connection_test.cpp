// The connection over real loopback sockets: a raw peer on one side, the
// connection and its receive thread on the other.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <string>

#include "dxp/dxp_connection.h"
#include "dxp_test_support.h"

namespace {

using namespace std::chrono_literals;
using namespace std::string_literals;

// The connection is declared after the log and the event queue, so it is destroyed before them;
// its callback pushes into that queue and must not outlive it.
class DxpConnectionTest : public ::testing::Test {
protected:
    void SetUp() override {
        connection.events = [this](int event) { events.push(event); };
        // Port 0 lets the system pick a free port, which is read back below, so test runs side by
        // side do not collide.
        server = socket_listen("127.0.0.1", 0);
        ASSERT_GE(server, 0);
        connection.port = socket_local_port(server);
    }
    void TearDown() override {
        dxp_close(connection);
        socket_close(peer);
        socket_close(server);
    }

    // Connects as initiator to the raw server and takes the peer's end.
    void connect() {
        // A test may connect several times, so the former peer goes first. Setting it to -1 keeps
        // TearDown from closing a stale descriptor if a check below fails.
        socket_close(peer);
        peer = -1;
        // The system completes the handshake for a listening socket before anyone accepts, so one
        // thread can open here and accept afterwards.
        ASSERT_TRUE(dxp_open(connection, "127.0.0.1"));
        ASSERT_EQ(socket_wait_readable(server, -1, 5000), SOCKET_READY);
        peer = socket_accept(server);
        ASSERT_GE(peer, 0);
    }
    // The size counts embedded zero bytes, so callers write messages as std::string literals with
    // the s suffix; a plain literal would end at its first zero.
    void send_raw(const std::string &bytes) { ASSERT_TRUE(socket_send_all(peer, bytes.data(), bytes.size())); }

    TempLog log;
    WaitQueue<int> events;
    DxpConnection connection;
    int server = -1;
    int peer = -1;
};

TEST_F(DxpConnectionTest, TwoMessagesInOneSegmentGiveTwoEventsInOrder) {
    connect();
    send_raw("K0\0E21\0"s);
    int event = 0;
    // Events and message texts are kept apart: both events can be taken before the first parse,
    // and the texts still wait in order.
    ASSERT_TRUE(events.pop(event));
    EXPECT_EQ(event, DXP_BACKACC);
    ASSERT_TRUE(events.pop(event));
    EXPECT_EQ(event, DXP_GAMEEND);

    DxpMessage m;
    ASSERT_EQ(dxp_parse_message(connection, m), DXP_MESSAGE);
    EXPECT_EQ(m.kind, DXP_BACKACC);
    ASSERT_EQ(dxp_parse_message(connection, m), DXP_MESSAGE);
    EXPECT_EQ(m.kind, DXP_GAMEEND);
    EXPECT_EQ(m.reason, 2);
    EXPECT_EQ(m.stop_code, 1);
    EXPECT_EQ(dxp_parse_message(connection, m), DXP_NO_MESSAGE);
}

TEST_F(DxpConnectionTest, MessageSplitOverTwoSegmentsGivesOneEventAfterItsZeroByte) {
    connect();
    send_raw("M00123228");
    // Gives the receive thread time to take the first part; without the pause the queue would be
    // empty simply because nothing had arrived.
    std::this_thread::sleep_for(50ms);
    EXPECT_TRUE(events.empty());
    DxpMessage m;
    // Parsing too early must leave the partial bytes in place, since the next segment only
    // completes them.
    EXPECT_EQ(dxp_parse_message(connection, m), DXP_NO_MESSAGE);
    send_raw("00\0"s);
    int event = 0;
    ASSERT_TRUE(events.pop(event));
    EXPECT_EQ(event, DXP_MOVE);
    ASSERT_EQ(dxp_parse_message(connection, m), DXP_MESSAGE);
    EXPECT_EQ(m.origin, 32);
    EXPECT_EQ(m.destination, 28);
    EXPECT_TRUE(events.empty());
}

TEST_F(DxpConnectionTest, ProtocolFaultsAndPeerCloseEndTheConnection) {
    // The overlong case is 133 characters without a zero byte, so the length alone has to end the
    // connection, not a terminator.
    const struct {
        const char *what;
        std::string bytes;
        bool peer_closes;
    } cases[] = {
        {"unknown letter", "X01\0"s, false},
        {"empty message", "\0"s, false},
        {"longer than 132", "C" + std::string(132, 'c'), false},
        {"peer closes mid-message", "M0012", true},
        {"peer closes", "", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        connect();
        // A good message goes ahead of each fault, to show that what was complete before the loss
        // can still be read after it.
        send_raw("K0\0"s + c.bytes);
        if (c.peer_closes) socket_shutdown(peer);
        int event = 0;
        ASSERT_TRUE(events.pop(event));
        EXPECT_EQ(event, DXP_BACKACC);
        ASSERT_TRUE(events.pop(event));
        EXPECT_EQ(event, DXP_CONNECTION_LOST);
        if (!c.peer_closes) receive_until_closed(peer);  // our side closed the socket
        EXPECT_TRUE(eventually([&] { return !dxp_connected(connection); }));
        DxpMessage m;
        EXPECT_EQ(dxp_parse_message(connection, m), DXP_MESSAGE);  // the message before the fault
        EXPECT_EQ(dxp_parse_message(connection, m), DXP_NO_MESSAGE);
        EXPECT_FALSE(dxp_send_message(connection, m));
        // Leaves time for a second loss event, which neither the closing nor the failed send may
        // cause.
        std::this_thread::sleep_for(20ms);
        EXPECT_TRUE(events.empty());
    }
}

TEST_F(DxpConnectionTest, MalformedMessageIsConsumedAndLogged) {
    connect();
    // The origin 00 lies outside squares 1 to 50. The move event still comes, because the fields
    // are checked only when the message is parsed, and the connection carries on to the chat.
    send_raw("M0012005000\0C hi\0"s);
    ASSERT_TRUE(events.wait_for(DXP_MOVE));
    ASSERT_TRUE(events.wait_for(DXP_CHAT));
    DxpMessage m;
    EXPECT_EQ(dxp_parse_message(connection, m), DXP_MALFORMED);
    EXPECT_EQ(m.kind, DXP_NONE);
    EXPECT_NE(log.text().find("malformed message (origin): M0012005000"), std::string::npos) << log.text();
    ASSERT_EQ(dxp_parse_message(connection, m), DXP_MESSAGE);
    EXPECT_EQ(m.text, " hi");
}

TEST_F(DxpConnectionTest, UnreadMessagesSurviveAReaderThatFallsBehind) {
    connect();
    std::string burst;
    for (int i = 0; i < 30; ++i) {  // 30 x 128 bytes, far more than the ring holds
        burst += 'C';
        burst += std::to_string(100 + i);
        burst += std::string(123, '.');
        burst += '\0';
    }
    // The whole burst is sent before the first parse, so unread messages must be held back and not
    // overwritten. The numbers 100 to 129 show a lost or swapped message.
    send_raw(burst);
    for (int i = 0; i < 30; ++i) {
        ASSERT_TRUE(events.wait_for(DXP_CHAT));
        DxpMessage m;
        ASSERT_EQ(dxp_parse_message(connection, m), DXP_MESSAGE);
        EXPECT_EQ(m.text, std::to_string(100 + i) + std::string(123, '.'));
    }
}

TEST_F(DxpConnectionTest, SentMessagesCarryTheirZeroByte) {
    connect();
    DxpMessage k;
    k.kind = DXP_BACKACC;
    DxpMessage e;
    e.kind = DXP_GAMEEND;
    e.reason = DXP_END_DRAW;
    ASSERT_TRUE(dxp_send_message(connection, k));
    ASSERT_TRUE(dxp_send_message(connection, e));
    // Closing before the peer reads shows that bytes already sent are still delivered ahead of the
    // end of the stream.
    dxp_close(connection);
    EXPECT_EQ(receive_until_closed(peer), "K0\0E20\0"s);
    EXPECT_TRUE(events.empty());  // closing from our side is no loss
}

TEST_F(DxpConnectionTest, SendingToAClosedPeerReportsTheLossOnce) {
    connect();
    socket_close(peer);
    peer = -1;
    DxpMessage chat;
    chat.kind = DXP_CHAT;
    chat.text = "still there?";
    // TCP may accept a first send after the peer has closed and report the failure only later, so
    // the send is repeated until it fails.
    EXPECT_TRUE(eventually([&] { return !dxp_send_message(connection, chat); }));
    int event = 0;
    ASSERT_TRUE(events.pop(event));
    EXPECT_EQ(event, DXP_CONNECTION_LOST);
    EXPECT_FALSE(dxp_send_message(connection, chat));
    EXPECT_FALSE(events.pop(event, 100ms));
}

TEST_F(DxpConnectionTest, SilentPeerDoesNotHoldUpClose) {
    connect();
    const auto start = std::chrono::steady_clock::now();
    // The receive thread is waiting for bytes that never come; the close has to end that wait by
    // itself.
    dxp_close(connection);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);
    EXPECT_FALSE(dxp_connected(connection));
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(receive_until_closed(peer), "");
}

TEST_F(DxpConnectionTest, SecondOpenWhileConnectedFails) {
    connect();
    // The server is still listening, so the refusal comes from the connection's own state.
    EXPECT_FALSE(dxp_open(connection, "127.0.0.1"));
    send_raw("K0\0"s);
    EXPECT_TRUE(events.wait_for(DXP_BACKACC));  // the first connection goes on
}

TEST_F(DxpConnectionTest, InitiatorFailsWhenNobodyListens) {
    socket_close(server);
    server = -1;
    EXPECT_FALSE(dxp_open(connection, "127.0.0.1"));
    EXPECT_FALSE(dxp_connected(connection));
    // The .invalid domain is reserved and never resolves, so this covers a failing name lookup.
    EXPECT_FALSE(dxp_open(connection, "no-such-host.invalid"));
}

TEST_F(DxpConnectionTest, FollowerListensOnceAndTakesAConnection) {
    connection.port = 0;
    connection.listen_address = "127.0.0.1";
    connection.listen_wait_ms = 50;
    const auto start = std::chrono::steady_clock::now();
    // An empty host name makes this side wait for a caller instead of calling; the short wait set
    // above bounds it.
    EXPECT_FALSE(dxp_open(connection, ""));  // nobody comes
    EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);
    EXPECT_EQ(connection.listen_port, -1);

    connection.listen_wait_ms = 5000;
    // The open blocks until a peer arrives, so it runs on another thread while this one waits for
    // the port to appear and connects to it.
    auto opened = std::async(std::launch::async, [&] { return dxp_open(connection, ""); });
    ASSERT_TRUE(eventually([&] { return connection.listen_port > 0; }));
    peer = socket_connect("127.0.0.1", connection.listen_port, 5000);
    ASSERT_GE(peer, 0);
    ASSERT_TRUE(opened.get());
    send_raw("K0\0"s);
    EXPECT_TRUE(events.wait_for(DXP_BACKACC));
}

}  // namespace
