#pragma once
// Cutting the received byte stream into message texts, one byte at a time.

#include "dxp/dxp_message.h"

enum DxpFrameResult {
    DXP_FRAME_MORE,          // the byte was taken, the message goes on
    DXP_FRAME_MESSAGE,       // a zero byte ended a message of a known kind
    DXP_FRAME_TOO_LONG,      // more than 132 characters without a zero byte
    DXP_FRAME_UNKNOWN_KIND,  // a message ended whose first letter is no kind (or that is empty)
};

struct DxpFramer {
    char text[DXP_MAX_TEXT];  // the message so far, without its zero byte
    int length = 0;
    bool complete = false;    // `text` holds a whole message; the next byte starts anew
};

// Takes one byte. After DXP_FRAME_MESSAGE the framer's `text` and `length`
// hold the message until the next byte. After a fault the stream cannot be
// trusted any more and the caller ends the connection.
DxpFrameResult dxp_frame_byte(DxpFramer &framer, char byte);
