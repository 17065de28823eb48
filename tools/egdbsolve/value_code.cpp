/*
 * Turns a value code into text; a win or loss text lasts until the thread's next one.
 */
#include "egdbsolve/value_code.h"

#include <cstdio>

const char *value_word(ValueCode v) {
    thread_local char text[32];
    if (v == VALUE_UNKNOWN) return "unknown";
    if (is_draw(v)) return "draw";
    std::snprintf(text, sizeof text, "%s in %d", is_win(v) ? "win" : "loss", distance(v));
    return text;
}
