/*
 * Keeps one label in the status bar in step with the analysis run. The label is found by its
 * object name, so no pointer is stored; it is made the first time a run is shown and only hidden
 * afterwards.
 */
#include "gui/analysis_progress_label.h"

#include <QLabel>
#include <QMainWindow>
#include <QStatusBar>

#include "game/analysis_run.h"

namespace {

const char *const LABEL_NAME = "analysis_progress";

QLabel *find_label(const QMainWindow &w) { return w.statusBar()->findChild<QLabel *>(LABEL_NAME); }

}  // namespace

void show_analysis_progress(QMainWindow &w, const Controller &c, const AnalysisRun &run) {
    QLabel *label = find_label(w);
    if (!is_analysis_run_mode(c.gui_mode)) {
        if (label && label->isVisible()) label->hide();
        return;
    }
    if (!label) {
        label = new QLabel(w.statusBar());
        label->setObjectName(LABEL_NAME);
        w.statusBar()->addPermanentWidget(label);
    }
    const QString text = QString::fromStdString(analysis_progress_text(analysis_progress(run, c)));
    // The call comes with every timer tick, so an unchanged text is left alone.
    if (label->text() != text) label->setText(text);
    if (!label->isVisible()) label->show();
}

QString analysis_progress_shown(const QMainWindow &w) {
    const QLabel *label = find_label(w);
    return label && !label->isHidden() ? label->text() : QString();
}
