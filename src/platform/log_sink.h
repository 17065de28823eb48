#pragma once
// Where a library writes its log lines (the engine, the weights and the
// book readers): the program hands them the main log; an empty sink drops
// the lines. Each line is passed whole, with its newline.

#include <functional>
#include <string>

using LogSink = std::function<void(const std::string &line)>;

// printf-style formatting into a log sink; nothing when the sink is empty.
void log_to(const LogSink &sink, const char *format, ...) __attribute__((format(printf, 2, 3)));
