/*
 * Handles queued events twice, so that events queued by the first round are handled too, then
 * saves the grabbed window as PNG.
 */
#include "gui/screenshot.h"

#include <QApplication>
#include <QPixmap>

#include "gui/desktop.h"

bool save_window_picture(Desktop &d, const std::string &file) {
    QApplication::processEvents();
    QApplication::processEvents();
    const QPixmap picture = d.window().grab();
    return picture.save(QString::fromStdString(file), "PNG");
}
