#pragma once
// "--bench-repaint <n>": paints the board n times at the current square size
// and prints the time of one repaint (and of preparing the pictures).

class Desktop;

void bench_repaint(Desktop &d, int repaints);
