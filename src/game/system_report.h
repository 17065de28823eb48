#pragma once
// The start-up report in the main log: date, program, folders, memory of
// the machine (from /proc/meminfo) and the engine's settings.

#include <string>

void log_system_info(const std::string &program_file);

// A field of a /proc/meminfo text ("MemTotal", "SwapFree", ...) in
// megabytes; -1 when it is missing.
long long meminfo_field_mb(const std::string &meminfo_text, const std::string &field);
