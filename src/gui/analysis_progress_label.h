#pragma once
// Where an analysis run is, in a permanent part of the frame's status bar
// (the left part keeps the engine's information line); hidden outside runs.

#include <QString>

class QMainWindow;
struct AnalysisRun;
struct Controller;

void show_analysis_progress(QMainWindow &w, const Controller &c, const AnalysisRun &run);
// The text shown, "" when hidden.
QString analysis_progress_shown(const QMainWindow &w);
