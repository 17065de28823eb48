#pragma once
// Physical memory of the machine.

#include <string>

// Total physical memory in megabytes (2^20 bytes); -1 when it cannot be read.
long long physical_memory_mb();
// The MemTotal line of a /proc/meminfo text in megabytes; -1 when missing.
long long meminfo_total_mb(const std::string &meminfo_text);
// Memory available to new work (MemAvailable) in megabytes; -1 when unknown.
long long available_memory_mb();
