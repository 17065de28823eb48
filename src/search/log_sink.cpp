/*
 * Formats a log line into a fixed buffer, cutting it after 2399 characters.
 */
#include "search/log_sink.h"

#include <cstdarg>
#include <cstdio>

void log_to(const LogSink &sink, const char *format, ...) {
    if (!sink) return;
    char line[2400];
    std::va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    sink(line);
}
