/*
 * Compares megabytes parsed from fixed meminfo text with expected values, then asks the running
 * machine for its own.
 */
#include "platform/memory_info.h"

#include <gtest/gtest.h>

TEST(MemoryInfo, TotalFromMeminfoText) {
    const struct {
        const char *text;
        // Whole megabytes, rounded down: 1048575 kB / 1024 gives 1023; -1 without a kB figure.
        long long mb;
    } cases[] = {
        {"MemTotal:       16384000 kB\nMemFree:  1 kB\n", 16000},
        {"MemFree:  1 kB\nMemTotal: 1048575 kB\n", 1023},
        {"MemTotal: 204800 kB", 200},
        {"MemFree:  1 kB\n", -1},
        {"MemTotal: lots\n", -1},
        {"MemTotal: 1024 MB\n", -1},
    };
    for (const auto &c : cases) EXPECT_EQ(meminfo_total_mb(c.text), c.mb) << c.text;
}

TEST(MemoryInfo, ThisMachineHasSomeMemory) { EXPECT_GT(physical_memory_mb(), 0); }
