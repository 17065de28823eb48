#pragma once
// An information window: an MDI child around one widget, with a caption and
// a sizing frame. Its close box only hides it and reports the window's menu
// command, so that the window's shown flag and check mark follow.

#include <functional>

#include <QMdiSubWindow>

class InfoSubWindow : public QMdiSubWindow {
public:
    InfoSubWindow(QWidget *content, int command);
    int command() const { return command_; }
    std::function<void(int command)> on_close;

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    int command_;
};
