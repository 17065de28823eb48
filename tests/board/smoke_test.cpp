/*
 * Counts 658 move sequences of three plies from the start.
 */
#include <gtest/gtest.h>

#include "board/perft.h"

TEST(Perft, StartPositionSmall) { EXPECT_EQ(perft(start_position(), WHITE, 3), 658u); }
