#pragma once
// The information windows beside the board: Clock, Game, Status, Ponder and
// DamExchange (a read-only text box each) and the Evaluation graph. They are
// created hidden at start-up and live until exit; closing one only hides it.
// Their placements and shown flags are the window records of the settings.
//
// After a language change call retranslate(): the titles come from the
// program's text table.

#include <array>
#include <cstddef>
#include <string>

class QFont;
class QMdiArea;
class QTextEdit;
class QWidget;
class EvaluationView;
class InfoSubWindow;
class MenuBar;
struct Controller;
struct WindowRecord;

class InfoWindows {
public:
    // The windows in the order of their records.
    enum Index : std::size_t { CLOCK, GAME, STATUS, PONDER, DXP, EVALUATION, COUNT };

    InfoWindows(QMdiArea &area, MenuBar &menu, Controller &c);

    InfoSubWindow &window(Index i) { return *windows_[i]; }
    QTextEdit &box(Index i) { return *boxes_[i]; }  // not for EVALUATION
    EvaluationView &evaluation() { return *evaluation_; }

    // The Window menu's window items and the background items; false for
    // other commands.
    bool command(int command);
    // Each window shown or hidden by its flag; the menu's check marks follow.
    void apply_shown_flags();
    // The background setting on the text boxes, then apply_shown_flags.
    void apply_background();
    void set_font(const QFont &font);
    // Moves and sizes every window to its record.
    void place_from_records();
    // Records each window's placement (relative to the MDI area); the shown
    // flags stay as they are.
    void record_placements();
    // The default layout: the game window right of the board window with
    // the status window below it, the others at their default records.
    void reset_layout(int board_right, int board_top);
    // The titles from the text table of the current language.
    void retranslate();
    // Moves a window to the first place that covers neither the board nor
    // a shown window (the others as their shown flags say); with
    // `keep_when_clear` a window already clear and inside stays.
    void place_clear_of_others(Index i, bool keep_when_clear);
    // Sizes the status window to its text.
    void fit_status_to_text();

private:
    WindowRecord &record(Index i);
    void create(Index i, QWidget *content, int command);

    QMdiArea &area_;
    MenuBar &menu_;
    std::array<InfoSubWindow *, COUNT> windows_{};
    std::array<QTextEdit *, COUNT> boxes_{};
    EvaluationView *evaluation_ = nullptr;
};
