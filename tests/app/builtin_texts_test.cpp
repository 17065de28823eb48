/*
 * Checks the built-in texts by id: both id ranges are filled, ids outside them give an empty
 * string, and a few texts match exactly.
 */
#include "app/builtin_texts.h"

#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>
#include <string>

TEST(BuiltinTexts, EveryIdOfTheTableHasATextAndNoOtherDoes) {
    for (int id = FIRST_TEXT_ID; id <= LAST_TEXT_ID; ++id) EXPECT_GT(std::strlen(builtin_text(id)), 0u) << id;
    for (int id = FIRST_ENGINE_TEXT_ID; id <= LAST_ENGINE_TEXT_ID; ++id) EXPECT_GT(std::strlen(builtin_text(id)), 0u) << id;
    // Includes the ids just outside both ranges, where an off-by-one in the lookup would show.
    for (int id : {0, -1, FIRST_TEXT_ID - 1, LAST_TEXT_ID + 1, FIRST_ENGINE_TEXT_ID - 1, LAST_ENGINE_TEXT_ID + 1, 100000}) EXPECT_STREQ(builtin_text(id), "") << id;
    EXPECT_STREQ(builtin_text(133), "Game over");
    EXPECT_STREQ(builtin_text(250), "Auxiliary database found with %d pieces");
}

TEST(BuiltinTexts, TextsKeepTheirQuotesAndLineBreaks) {
    const std::string long_text = builtin_text(132);
    EXPECT_NE(long_text.find("the wrong \"Directory\" entered"), std::string::npos);
    EXPECT_NE(long_text.find("Options Menu.  If"), std::string::npos);  // two blanks
    EXPECT_EQ(long_text.back(), '.');
}

TEST(BuiltinTexts, ClockTextFormatsToTwoLines) {
    char text[100];
    // Single digits must come out padded, 5 and 7 as 05:07, so the format's field widths are
    // tested too.
    std::snprintf(text, sizeof text, builtin_text(211), 5, 7, 12, 3, 41);
    EXPECT_STREQ(text, "W 05:07   B 12:03\r\nmoves 41\r\n");
}
