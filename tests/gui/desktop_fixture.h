#pragma once
// One desktop program for the whole test program: a temporary home folder
// (settings, documents), settings with a small hash table, no book and
// quick engine moves, and helpers that click on the board like a user.

#include <memory>
#include <string>
#include <vector>

#include <QPoint>

#include "game/gui_view.h"
#include "gui/desktop.h"

struct ShownMessage {
    std::string text, caption;
};

struct DesktopFixture {
    std::unique_ptr<Desktop> desktop;
    std::vector<ShownMessage> messages;
    std::string home;

    // Sets the environment and stores the quick settings; before QApplication.
    void prepare_home();
    void start();
    Controller &c() { return desktop->controller(); }
    // Back to a new game in normal mode with nothing left from a test.
    void reset();
    // The centre of square number 1..50 in the board window.
    QPoint square_centre(int number) const;
    void left_click(int number);
    void right_click(int number);
    void paste(const std::string &text);
    std::string fen() const;
};

DesktopFixture &fixture();
// The position of a FEN.
Position position_of(const char *fen);
