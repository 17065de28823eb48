#pragma once
// Options > Network evaluation: switches the engine between the pattern
// evaluation and the program's network.

struct Controller;

// Turns the network evaluation on or off. A running search is stopped
// first and started again; a network file that cannot be used leaves the
// pattern evaluation on, with a line in the status bar and the log. Refused,
// with a line in the status bar, during a DamExchange match or an analysis run.
void command_network_evaluation(Controller &c);
