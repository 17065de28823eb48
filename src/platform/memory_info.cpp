#include "platform/memory_info.h"

#include <cstdlib>
#include <sstream>

#include "platform/file_system.h"

long long meminfo_total_mb(const std::string &meminfo_text) {
    std::istringstream lines(meminfo_text);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.compare(0, 9, "MemTotal:") != 0) continue;
        std::istringstream fields(line.substr(9));
        long long kilobytes = -1;
        std::string unit;
        if (!(fields >> kilobytes >> unit) || kilobytes < 0 || unit != "kB") return -1;
        return kilobytes / 1024;
    }
    return -1;
}

long long physical_memory_mb() {
    std::string text;
    if (!read_whole_file("/proc/meminfo", text)) return -1;
    return meminfo_total_mb(text);
}
