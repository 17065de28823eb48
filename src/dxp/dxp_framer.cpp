/*
 * Gathers bytes until a zero byte ends the message, and starts over only on the next byte, so the
 * caller can read the finished text in between.
 */
#include "dxp/dxp_framer.h"

DxpFrameResult dxp_frame_byte(DxpFramer &f, char byte) {
    if (f.complete) {
        f.complete = false;
        f.length = 0;
    }
    if (byte != '\0') {
        if (f.length == DXP_MAX_TEXT) return DXP_FRAME_TOO_LONG;
        f.text[f.length++] = byte;
        return DXP_FRAME_MORE;
    }
    f.complete = true;
    if (f.length == 0 || dxp_letter_kind(f.text[0]) == DXP_NONE) return DXP_FRAME_UNKNOWN_KIND;
    return DXP_FRAME_MESSAGE;
}
