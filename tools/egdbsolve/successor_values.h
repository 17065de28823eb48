#pragma once
// Folding the values of a position's successors into its own value.

#include "egdbsolve/value_code.h"

// What the successors seen so far say about the position before them.
struct SuccessorSummary {
    int moves = 0;
    int fastest_win = -1;    // plies to win through the best lost successor
    int longest_loss = -1;   // plies to lose when every successor so far is won
    bool draw = false;       // a drawn successor exists
};

// Adds one successor, given with its value for its own side to move.
void add_successor(SuccessorSummary &s, ValueCode successor);

// The value the successors give: a lost successor wins (fastest), a drawn
// one draws, and only won successors lose (longest). No move is a loss in 0.
// VALUE_UNKNOWN when some successors were left out and none is lost.
ValueCode summary_value(const SuccessorSummary &s);
