#pragma once
// Where the engine writes its log lines; the program hands it the main log.

#include <functional>
#include <string>

using LogSink = std::function<void(const std::string &line)>;

// printf-style formatting into a log sink; nothing when the sink is empty.
void log_to(const LogSink &sink, const char *format, ...) __attribute__((format(printf, 2, 3)));
