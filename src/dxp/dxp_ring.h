#pragma once
// The received messages waiting for the user interface: a ring of 1024 bytes
// holding whole messages, each with its zero byte. The receive thread puts a
// message only once all of it has arrived; the reader takes one at a time.
//
// Unread bytes are never overwritten: when a message does not fit into the
// free part, the receive thread waits until the reader has made room (TCP
// then holds the peer back), or until the connection is closed.

#include <condition_variable>
#include <mutex>
#include <string>

inline constexpr int DXP_RING_SIZE = 1024;

struct DxpRing {
    char bytes[DXP_RING_SIZE] = {};
    int write_index = 0;  // next byte to write
    int read_index = 0;   // start of the next unread message
    int used = 0;         // unread bytes
    bool stopped = false; // a waiting put gives up
    std::mutex mutex;
    std::condition_variable room;
};

// Empties the ring for a new connection.
void dxp_ring_reset(DxpRing &ring);
// Stores the text (at most 132 characters, no zero byte) and a zero byte,
// waiting for room. False when the ring was stopped.
bool dxp_ring_put(DxpRing &ring, const char *text, int length);
// Takes the oldest message without its zero byte; false when none is waiting.
bool dxp_ring_take(DxpRing &ring, std::string &text);
// Makes a waiting put (and every later one until the next reset) give up.
void dxp_ring_stop(DxpRing &ring);
