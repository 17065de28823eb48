/*
 * Formats a log line into a stack buffer, or into a string when it does not fit, and passes it to
 * the sink.
 */
#include "platform/log_sink.h"

#include <cstdarg>
#include <cstdio>

void log_to(const LogSink &sink, const char *format, ...) {
    if (!sink) return;
    std::va_list args, again;
    va_start(args, format);
    // The first formatting uses up `args`; a second pass needs its own copy.
    va_copy(again, args);
    char line[2400];
    const int length = std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    // A length equal to the buffer size is too long, as the final null needs a place.
    if (length >= 0 && static_cast<std::size_t>(length) < sizeof line) {
        sink(std::string(line, static_cast<std::size_t>(length)));
    } else if (length >= 0) {
        // Longer than the buffer (a long file name): formatted again whole.
        std::string whole(static_cast<std::size_t>(length) + 1, '\0');
        std::vsnprintf(whole.data(), whole.size(), format, again);
        whole.resize(static_cast<std::size_t>(length));
        sink(whole);
    }
    va_end(again);
}
