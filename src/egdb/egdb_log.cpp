/*
 * Formats into a stack buffer, so at most 799 characters of a line reach the message function.
 */
#include "egdb/egdb_log.h"

#include <cstdarg>
#include <cstdio>

void egdb_log(const EgdbMessageFunction &message, const char *format, ...) {
    if (!message) return;
    char text[800];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    message(text);
}
