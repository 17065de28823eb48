#pragma once
// The evaluation graph: the engine's score after each move of the game
// (Controller::scores, laid out by game/evaluation_graph), the entry on
// display marked. A click on a point steps the game to that entry.

#include <functional>

#include <QWidget>

#include "game/evaluation_graph.h"

struct Controller;

class EvaluationView : public QWidget {
public:
    explicit EvaluationView(const Controller &c);
    // The layout as drawn at the widget's present size.
    EvaluationGraph graph() const;
    // Called with the 1-based history entry of a clicked point.
    std::function<void(int n)> on_point_clicked;
    QSize sizeHint() const override { return {446, 160}; }

protected:
    void paintEvent(QPaintEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;

private:
    const Controller &c_;
};
