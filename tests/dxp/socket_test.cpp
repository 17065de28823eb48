// Sends to a peer that is gone fail instead of raising SIGPIPE.
#include <gtest/gtest.h>

#include <csignal>
#include <sys/socket.h>

#include "dxp_test_support.h"

namespace {

struct Pair {
    int server = -1, client = -1, accepted = -1;
    Pair() {
        server = socket_listen("127.0.0.1", 0);
        client = socket_connect("127.0.0.1", socket_local_port(server), 5000);
        if (socket_wait_readable(server, -1, 5000) == SOCKET_READY) accepted = socket_accept(server);
    }
    ~Pair() {
        socket_close(server);
        socket_close(client);
        socket_close(accepted);
    }
};

TEST(Socket, SendAfterTheConnectionEndedFailsWithoutSignal) {
    std::signal(SIGPIPE, SIG_DFL);  // a raised SIGPIPE would end this test program
    {
        Pair pair;
        ASSERT_GE(pair.accepted, 0);
        socket_shutdown(pair.client);  // our own side is shut down
        EXPECT_FALSE(socket_send_all(pair.client, "K0", 3));
    }
    {
        Pair pair;
        ASSERT_GE(pair.accepted, 0);
        const linger reset{1, 0};
        setsockopt(pair.accepted, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
        socket_close(pair.accepted);  // the peer resets the connection
        pair.accepted = -1;
        ASSERT_NE(socket_wait_readable(pair.client, -1, 5000), SOCKET_TIMEOUT);  // the reset came
        EXPECT_FALSE(socket_send_all(pair.client, "K0", 3));
        EXPECT_FALSE(socket_send_all(pair.client, "K0", 3));
    }
}

TEST(Socket, ListenOnPortZeroReportsThePortChosen) {
    const int fd = socket_listen("127.0.0.1", 0);
    ASSERT_GE(fd, 0);
    EXPECT_GT(socket_local_port(fd), 0);
    EXPECT_EQ(socket_listen("127.0.0.1", socket_local_port(fd)), -1);  // taken
    socket_close(fd);
}

}  // namespace
