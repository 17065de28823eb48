#pragma once
// The frame's side of a language change: the menu texts, the Language
// items' check marks, the toolbar's tooltips and all menu states.

#include "app/ui_text.h"

struct Controller;
class MainWindow;

class FrameLanguageView : public LanguageView {
public:
    FrameLanguageView(MainWindow &w, Controller &c) : w_(w), c_(c) {}
    MenuTexts &menu_bar() override;
    void check_language_item(int command) override;
    void set_window_title(InfoWindow window, const std::string &text) override;
    void refresh_menu_states() override;
    void redraw_menu_bar() override;

private:
    MainWindow &w_;
    Controller &c_;
};
