#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/log_sink.h"

namespace {

// Each call gives the sink one whole line, however long the file name in it.
TEST(LogTo, FormatsOneWholeLinePerCall) {
    std::vector<std::string> lines;
    const LogSink sink = [&lines](const std::string &line) { lines.push_back(line); };
    const std::string long_name = "/" + std::string(5000, 'd') + "/weights.bin";
    log_to(sink, "Cannot open %s for reading\n", "weights.bin");
    log_to(sink, "Cannot open %s for reading\n", long_name.c_str());
    log_to(sink, "%d positions read\n", 12345);
    ASSERT_EQ(lines.size(), 3U);
    EXPECT_EQ(lines[0], "Cannot open weights.bin for reading\n");
    EXPECT_EQ(lines[1], "Cannot open " + long_name + " for reading\n");
    EXPECT_EQ(lines[2], "12345 positions read\n");
}

// An empty sink means no log: calling it would throw bad_function_call.
TEST(LogTo, EmptySinkIsSkipped) {
    const LogSink none;
    EXPECT_NO_THROW(log_to(none, "%s\n", "nothing to write to"));
}

}  // namespace
