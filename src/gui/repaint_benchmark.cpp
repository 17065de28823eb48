#include "gui/repaint_benchmark.h"

#include <chrono>
#include <cstdio>

#include <QImage>
#include <QPainter>

#include "gui/desktop.h"
#include "gui/square_images.h"

namespace {

double seconds_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

void bench_repaint(Desktop &d, int repaints) {
    BoardWindow &board = d.window().board();
    const int s = board.square_size();
    auto start = std::chrono::steady_clock::now();
    SquareImages images;
    images.prepare(s);
    const double prepare = seconds_since(start);
    QImage target(10 * s, 10 * s, QImage::Format_ARGB32_Premultiplied);
    start = std::chrono::steady_clock::now();
    for (int i = 0; i < repaints; ++i) {
        QPainter p(&target);
        board.paint_into(p);
    }
    const double total = seconds_since(start);
    std::printf("square size %d: pictures prepared in %.3f ms; %d repaints, %.3f ms each\n", s, prepare * 1e3,
                repaints, repaints > 0 ? total * 1e3 / repaints : 0.0);
}
