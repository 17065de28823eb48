// The listener thread's state machine over loopback.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <system_error>
#include <thread>

#include "dxp/dxp_listener.h"
#include "dxp_test_support.h"

namespace {

using namespace std::chrono_literals;
using namespace std::string_literals;

class DxpListenerTest : public ::testing::Test {
protected:
    void SetUp() override {
        connection.port = 0;  // each listening socket gets a port of its own, read back below
        connection.listen_address = "127.0.0.1";
        connection.listen_wait_ms = 50;
        connection.events = [this](int event) {
            // What the user interface does with a lost connection, before the test hears of it.
            if (event == DXP_CONNECTION_LOST) dxp_connection_lost(listener);
            events.push(event);
        };
        listener.hooks.window_line = [this](const std::string &line) { lines.push(line); };
        listener.hooks.status_text = [this](const std::string &text) { lines.push("status: " + text); };
        listener.hooks.connected = [this] { ++connected_calls; };
        dxp_listener_start(listener);
    }
    void TearDown() override {
        dxp_close(connection);  // no event may reach the listener once it is gone
        socket_close(peer);
    }

    // Connects a raw peer to the listening socket.
    void connect_peer() {
        socket_close(peer);
        ASSERT_TRUE(eventually([&] { return connection.listen_port > 0; }));
        peer = socket_connect("127.0.0.1", connection.listen_port, 5000);
        ASSERT_GE(peer, 0);
        ASSERT_TRUE(lines.wait_for("status: Connection established"));
        EXPECT_EQ(connection.state, DXP_STATE_CONNECTED);
    }

    TempLog log;
    WaitQueue<int> events;
    WaitQueue<std::string> lines;
    std::atomic<int> connected_calls{0};
    DxpConnection connection;
    DxpListener listener{connection};
    int peer = -1;
};

// A port another socket holds: a few attempts, then the listener says so
// and stops listening instead of retrying for ever.
TEST_F(DxpListenerTest, BusyPortIsGivenUpAfterTheAttemptsWithALine) {
    const int holder = socket_listen("127.0.0.1", 0);
    ASSERT_GE(holder, 0);
    connection.port = socket_local_port(holder);
    listener.listen_attempts = 3;
    dxp_wait_for_connection(listener);
    ASSERT_TRUE(lines.wait_for("Listening for Dxp connections"));
    ASSERT_TRUE(lines.wait_for("Cannot listen on port " + std::to_string(connection.port)));
    ASSERT_TRUE(lines.wait_for("Listening terminated"));
    EXPECT_TRUE(eventually([&] { return connection.state == DXP_STATE_NONE; }));
    EXPECT_NE(log.text().find("given up after 3 attempts"), std::string::npos) << log.text();
    socket_close(holder);
}

TEST_F(DxpListenerTest, ListeningWithNobodyConnectingGoesOnUntilTerminated) {
    dxp_wait_for_connection(listener);
    ASSERT_TRUE(lines.wait_for("Listening for Dxp connections"));
    ASSERT_TRUE(eventually([&] { return connection.listen_port > 0; }));
    const int port = connection.listen_port;
    std::this_thread::sleep_for(400ms);  // several attempts of 50 + 100 ms
    EXPECT_EQ(connection.state, DXP_STATE_LISTENING);
    EXPECT_EQ(connection.listen_port, port);
    EXPECT_TRUE(lines.empty());

    dxp_terminate(listener);
    ASSERT_TRUE(lines.wait_for("Listening terminated"));
    EXPECT_EQ(connection.state, DXP_STATE_NONE);
    EXPECT_EQ(connection.listen_port, -1);
    EXPECT_EQ(socket_connect("127.0.0.1", port, 1000), -1);  // nobody listens any more
    EXPECT_TRUE(events.empty());
}

TEST_F(DxpListenerTest, ConnectionAfterFailedAttemptsIsTaken) {
    dxp_wait_for_connection(listener);
    ASSERT_TRUE(lines.wait_for("Listening for Dxp connections"));
    std::this_thread::sleep_for(200ms);
    connect_peer();
    EXPECT_TRUE(eventually([&] { return connected_calls == 1; }));
    ASSERT_TRUE(socket_send_all(peer, "E00", 4));
    EXPECT_TRUE(events.wait_for(DXP_GAMEEND));
    EXPECT_EQ(connection.listen_port, -1);  // no second connection is waited for

    dxp_terminate(listener);  // "Terminate connection" while connected
    EXPECT_EQ(receive_until_closed(peer), "");
    EXPECT_EQ(connection.state, DXP_STATE_NONE);
    EXPECT_FALSE(events.pop(*std::make_unique<int>(), 100ms));  // no loss reported for our own close
}

TEST_F(DxpListenerTest, ServerSwitchReturnsToListeningAfterALostConnection) {
    listener.server_switch = true;
    dxp_listener_wake(listener);  // start-up: state none with the switch starts listening
    ASSERT_TRUE(lines.wait_for("Listening for Dxp connections"));
    connect_peer();

    socket_close(peer);
    peer = -1;
    ASSERT_TRUE(events.wait_for(DXP_CONNECTION_LOST));
    ASSERT_TRUE(lines.wait_for("Listening for Dxp connections"));
    EXPECT_TRUE(eventually([&] { return connection.state == DXP_STATE_LISTENING; }));
    connect_peer();
    ASSERT_TRUE(socket_send_all(peer, "K0", 3));
    EXPECT_TRUE(events.wait_for(DXP_BACKACC));
    EXPECT_TRUE(eventually([&] { return connected_calls == 2; }));
}

TEST_F(DxpListenerTest, WithoutServerSwitchALostConnectionStaysDown) {
    dxp_wait_for_connection(listener);
    connect_peer();
    socket_close(peer);
    peer = -1;
    ASSERT_TRUE(events.wait_for(DXP_CONNECTION_LOST));
    EXPECT_EQ(connection.state, DXP_STATE_NONE);
    std::this_thread::sleep_for(100ms);
    EXPECT_TRUE(lines.empty());
    EXPECT_EQ(connection.listen_port, -1);
}

TEST_F(DxpListenerTest, StoppingTheListenerEndsListening) {
    dxp_wait_for_connection(listener);
    ASSERT_TRUE(eventually([&] { return connection.listen_port > 0; }));
    const auto start = std::chrono::steady_clock::now();
    dxp_listener_stop(listener);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);
    EXPECT_EQ(connection.listen_port, -1);
}

// A system out of threads: the start says so, nothing listens, and the
// listener goes away cleanly.
TEST(DxpListenerStart, AThreadThatCannotBeCreatedIsReported) {
    DxpConnection connection;
    DxpListener listener{connection};
    listener.make_thread = [](std::function<void()>) -> std::thread {
        throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
    };
    EXPECT_FALSE(dxp_listener_start(listener));
    EXPECT_FALSE(listener.thread.joinable());
    dxp_listener_stop(listener);
}

}  // namespace
