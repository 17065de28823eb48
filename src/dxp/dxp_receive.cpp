/*
 * Runs the receiving side of a connection: chunks from the socket go byte by byte through the
 * framer, finished messages go into the ring, and the event callback is told their kind. The
 * framer lives across chunks, so a message may be split over several reads or share one with
 * others.
 */
#include "dxp/dxp_receive.h"

#include "app/log.h"
#include "dxp/dxp_framer.h"
#include "platform/socket.h"

namespace {

constexpr int RECEIVE_CHUNK = 299;

void post(DxpConnection &c, int event) {
    if (c.events) c.events(event);
}

// Handles one received chunk; false when the connection must end.
bool take_bytes(DxpConnection &c, DxpFramer &framer, const char *bytes, long count) {
    for (long i = 0; i < count; ++i) {
        switch (dxp_frame_byte(framer, bytes[i])) {
        case DXP_FRAME_MORE:
            break;
        case DXP_FRAME_MESSAGE:
            // The message is stored before its event is posted, so whoever handles the event can
            // already take it. The put may block here until there is room.
            if (!dxp_ring_put(c.ring, framer.text, framer.length)) return false;  // closed meanwhile
            post(c, dxp_letter_kind(framer.text[0]));
            break;
        case DXP_FRAME_TOO_LONG:
            log_printf("DXP: received message longer than %d characters, closing the connection\n", DXP_MAX_TEXT);
            return false;
        case DXP_FRAME_UNKNOWN_KIND:
            log_printf("DXP: received message of unknown kind '%c', closing the connection\n",
                       framer.length > 0 && framer.text[0] >= 0x20 && framer.text[0] < 0x7F ? framer.text[0] : '?');
            return false;
        }
    }
    return true;
}

}  // namespace

void dxp_receive_loop(DxpConnection &c, int fd) {
    DxpFramer framer;
    char bytes[RECEIVE_CHUNK];
    bool stream_ended = false;
    for (;;) {
        const long count = socket_receive(fd, bytes, sizeof bytes);
        if (count <= 0) {
            stream_ended = true;
            break;
        }
        if (!take_bytes(c, framer, bytes, count)) break;
    }
    bool lost;
    {
        std::lock_guard lock(c.socket_mutex);
        // A protocol fault found by take_bytes counts as a loss too; only `closing` suppresses the
        // event.
        lost = !c.closing;
        socket_close(fd);
        c.socket = -1;
    }
    if (lost && stream_ended && framer.length > 0 && !framer.complete)
        log_printf("DXP: connection ended in the middle of a message\n");
    // Posted after the mutex is released, so the callback does not run with it held.
    if (lost) post(c, DXP_CONNECTION_LOST);
}
