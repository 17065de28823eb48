/*
 * Parses the text of /proc/meminfo, which both machine queries read afresh on each call. One line
 * parser serves them all and gives -1 for a file, line or unit it cannot use.
 */
#include "platform/memory_info.h"

#include <cstdlib>
#include <sstream>

#include "platform/file_system.h"

namespace {

long long meminfo_field_mb(const std::string &meminfo_text, const std::string &field) {
    std::istringstream lines(meminfo_text);
    std::string line;
    while (std::getline(lines, line)) {
        // The field is passed with its colon, so "MemTotal:" cannot match a longer name that
        // starts alike.
        if (line.compare(0, field.size(), field) != 0) continue;
        std::istringstream fields(line.substr(field.size()));
        long long kilobytes = -1;
        std::string unit;
        if (!(fields >> kilobytes >> unit) || kilobytes < 0 || unit != "kB") return -1;
        // Rounds down: 2047 kB gives 1.
        return kilobytes / 1024;
    }
    return -1;
}

}  // namespace

long long meminfo_total_mb(const std::string &meminfo_text) { return meminfo_field_mb(meminfo_text, "MemTotal:"); }

long long available_memory_mb() {
    std::string text;
    if (!read_whole_file("/proc/meminfo", text)) return -1;
    return meminfo_field_mb(text, "MemAvailable:");
}

long long physical_memory_mb() {
    std::string text;
    if (!read_whole_file("/proc/meminfo", text)) return -1;
    return meminfo_total_mb(text);
}
