#pragma once
// "--bench-repaint <n>": plays the first legal move and chooses a piece (the
// marks drawn), paints the board n times at the current square size and
// prints the time of one repaint (and of preparing the pictures).

class Desktop;

void bench_repaint(Desktop &d, int repaints);
