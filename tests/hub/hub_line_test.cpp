/*
 * Checks the text layer of the Hub protocol: splitting a line into a command and its arguments,
 * writing such a line, and holding parameter values to their type and range. Accepted lines are
 * compared field by field, and malformed ones must be refused. Writing is checked by parsing the
 * result again, and parameters take the same way, from HubParam to text to HubLine and back to
 * HubParam.
 */
#include <gtest/gtest.h>

#include "hub/hub_line.h"
#include "hub/hub_param.h"

namespace {

struct LineCase {
    const char *text;
    const char *command;
    std::vector<HubArgument> arguments;
};

TEST(HubLine, ReadsCommandsArgumentsQuotesAndFlags) {
    // has_value tells a bare flag from an empty value: think gives false, while value= and
    // value="" both give true with empty text. Inside quotes a space or an equals sign is plain
    // text, and a trailing carriage return is dropped like other blanks.
    const LineCase cases[] = {
        {"ping", "ping", {}},
        {"  go   think \r", "go", {{"think", "", false}}},
        {"pos pos=Wbbe moves=\"32-28 19x28\"", "pos", {{"pos", "Wbbe", true}, {"moves", "32-28 19x28", true}}},
        {"error message=\"a=b c\"", "error", {{"message", "a=b c", true}}},
        {"set-param name=egdb value=\"\"", "set-param", {{"name", "egdb", true}, {"value", "", true}}},
        {"set-param name=x value=", "set-param", {{"name", "x", true}, {"value", "", true}}},
        {"level time=60\tinc=1", "level", {{"time", "60", true}, {"inc", "1", true}}},
    };
    for (const LineCase &c : cases) {
        HubLine line;
        std::string error;
        ASSERT_TRUE(parse_hub_line(c.text, line, error)) << c.text << ": " << error;
        EXPECT_EQ(line.command, c.command) << c.text;
        ASSERT_EQ(line.arguments.size(), c.arguments.size()) << c.text;
        for (std::size_t i = 0; i < c.arguments.size(); ++i) {
            EXPECT_EQ(line.arguments[i].name, c.arguments[i].name) << c.text;
            EXPECT_EQ(line.arguments[i].value, c.arguments[i].value) << c.text;
            EXPECT_EQ(line.arguments[i].has_value, c.arguments[i].has_value) << c.text;
        }
    }
}

TEST(HubLine, RefusesMalformedLines) {
    for (const char *text : {"", "   ", "pos pos=\"Wbb", "info pv=\"1-2\"x", "=x", "go =think", "a\"b", "x na\"me=1",
                             "ping \x01", "x v=a\"b"}) {
        HubLine line;
        std::string error;
        EXPECT_FALSE(parse_hub_line(text, line, error)) << text;
        EXPECT_FALSE(error.empty()) << text;
    }
    HubLine line;
    std::string error;
    // The four characters of "x v=" put the line over HUB_MAX_LINE, though it is well formed
    // otherwise.
    EXPECT_FALSE(parse_hub_line("x v=" + std::string(HUB_MAX_LINE, 'a'), line, error));
}

TEST(HubLine, WritesWhatItReadsBack) {
    const HubLine written = hub_line("info")
                                .add("depth", "12")
                                .add("pv", "32-28 19x28")
                                .add("empty", "")
                                .add("eq", "a=b")
                                .add("quote", "say \"hi\"")
                                .flag("bound")
                                .line;
    // Values are quoted when empty or holding a space or an equals sign; 12 stays bare. Double
    // quotes inside a value become single ones, so say "hi" is the one value here that does not
    // come back unchanged.
    const std::string text = format_hub_line(written);
    EXPECT_EQ(text, "info depth=12 pv=\"32-28 19x28\" empty=\"\" eq=\"a=b\" quote=\"say 'hi'\" bound");
    HubLine read;
    std::string error;
    ASSERT_TRUE(parse_hub_line(text, read, error)) << error;
    ASSERT_EQ(read.arguments.size(), written.arguments.size());
    EXPECT_EQ(read.arguments[1].value, "32-28 19x28");
    EXPECT_EQ(read.arguments[4].value, "say 'hi'");
}

TEST(HubParam, ChecksValuesByTypeAndRange) {
    HubParam threads{"threads", HubParamType::INT, "1", 1, 16, {}};
    HubParam book{"book", HubParamType::BOOL, "true", 0, 0, {}};
    HubParam mode{"book-mode", HubParamType::ENUM, "best", 0, 0, {"best", "good", "all"}};
    HubParam margin{"margin", HubParamType::REAL, "0.5", 0, 1, {}};
    std::string error;
    for (const char *bad : {"0", "17", "2.5", "x", ""}) EXPECT_FALSE(set_hub_param(threads, bad, error)) << bad;
    // The five refusals must have left the old value in place.
    EXPECT_EQ(threads.value, "1");
    EXPECT_TRUE(set_hub_param(threads, "16", error));
    EXPECT_FALSE(set_hub_param(book, "yes", error));
    EXPECT_TRUE(set_hub_param(book, "false", error));
    EXPECT_FALSE(set_hub_param(mode, "worst", error));
    EXPECT_TRUE(set_hub_param(mode, "all", error));
    EXPECT_FALSE(set_hub_param(margin, "1.5", error));
    // Ordered comparisons with NaN are false, so a check for below min or above max would let it
    // through.
    EXPECT_FALSE(set_hub_param(margin, "nan", error));
    EXPECT_TRUE(set_hub_param(margin, "0.25", error));

    // The param line an engine writes reads back as the same parameter.
    HubLine line;
    ASSERT_TRUE(parse_hub_line(hub_param_line(mode), line, error));
    HubParam read;
    ASSERT_TRUE(read_hub_param(line, read));
    EXPECT_EQ(read.name, "book-mode");
    EXPECT_EQ(read.type, HubParamType::ENUM);
    EXPECT_EQ(read.values, mode.values);
    ASSERT_TRUE(parse_hub_line(hub_param_line(threads), line, error));
    ASSERT_TRUE(read_hub_param(line, read));
    EXPECT_EQ(read.min, 1);
    EXPECT_EQ(read.max, 16);
}

}  // namespace
