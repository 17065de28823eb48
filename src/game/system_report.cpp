/*
 * Writes the program's set-up to the log and takes the machine's memory figures from the text of
 * /proc/meminfo. That text is read once and searched anew for each field; a field that cannot be
 * found or parsed counts as -1 and the report goes on.
 */
#include "game/system_report.h"

#include <ctime>
#include <sstream>

#include "app/folders.h"
#include "app/log.h"
#include "app/settings_store.h"
#include "platform/file_system.h"

long long meminfo_field_mb(const std::string &meminfo_text, const std::string &field) {
    std::istringstream lines(meminfo_text);
    std::string line;
    // The colon makes the name match whole: "Mem" does not find the line that starts with
    // "MemTotal:".
    const std::string key = field + ":";
    while (std::getline(lines, line)) {
        if (line.compare(0, key.size(), key) != 0) continue;
        std::istringstream fields(line.substr(key.size()));
        long long kilobytes = -1;
        if (!(fields >> kilobytes) || kilobytes < 0) return -1;
        // The file counts in kB and the division rounds down: 16318004 becomes 15935, and anything
        // below 1024 becomes 0.
        return kilobytes / 1024;
    }
    return -1;
}

namespace {

void log_memory() {
    std::string text;
    read_whole_file("/proc/meminfo", text);
    const long long total = meminfo_field_mb(text, "MemTotal");
    const long long available = meminfo_field_mb(text, "MemAvailable");
    const long long commit_limit = meminfo_field_mb(text, "CommitLimit");
    const long long committed = meminfo_field_mb(text, "Committed_AS");
    // Multiplied before dividing, as integer division would otherwise give 0: total 16000 and
    // available 4000 make 12000 * 100 / 16000 = 75. The test for a total above 0 also keeps the
    // division from failing.
    const long in_use = total > 0 && available >= 0 ? static_cast<long>((total - available) * 100 / total) : -1;
    log_printf("percent of memory in use: %ld\n", in_use);
    log_printf("total Mbytes of physical memory: %lld\n", total);
    log_printf("free Mbytes of physical memory: %lld\n", available);
    log_printf("total Mbytes of paging file: %lld\n", meminfo_field_mb(text, "SwapTotal"));
    log_printf("free Mbytes of paging file: %lld\n", meminfo_field_mb(text, "SwapFree"));
    log_printf("total Mbytes of virtual memory: %lld\n", commit_limit);
    // The kernel may commit more than the limit, so a negative figure here need not mean a missing
    // field.
    log_printf("free Mbytes of virtual memory: %lld\n",
               commit_limit >= 0 && committed >= 0 ? commit_limit - committed : -1);
}

}  // namespace

void log_system_info(const std::string &program_file) {
    const std::time_t now = std::time(nullptr);
    char date[32];
    std::strftime(date, sizeof date, "%a %b %d %H:%M:%S %Y\n", std::localtime(&now));
    const AppFolders &f = app_folders();
    const Settings &s = app_settings();
    log_printf("%s", date);
    log_printf("engine: %s\n", f.program_title.c_str());
    log_printf("program filename: %s\n", program_file.c_str());
    log_printf("program path: %s\n", f.program_folder.c_str());
    log_printf("program data path: %s\n", f.data_folder.c_str());
    log_printf("search threads: %d\n", s.search_threads);
    log_memory();
    log_printf("hashtable size: %d\n", s.hash_mb);
    // The database settings are printed even when disabled, so a directory below does not show
    // that it is in use.
    log_printf("WLD enable: %d\n", s.wld_enable);
    log_printf("WLD directory: %s\n", s.wld_directory);
    log_printf("WLD memory: %d\n", s.wld_cache_mb);
    log_printf("WLD max pieces: %d\n", s.wld_max_pieces);
    log_printf("WLD parallel init: %d\n", s.wld_parallel_init);
    log_printf("Auxiliary db enable: %d\n", s.aux_enable);
    log_printf("Auxiliary db directory: %s\n", s.aux_directory);
    // The evaluation reads its patterns without the bit-extract instruction.
    log_printf("using PEXT: %d\n", 0);
}
