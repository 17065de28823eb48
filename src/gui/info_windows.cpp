/*
 * Ties the information windows to the window records of the settings, which hold placement and
 * visibility. Menu commands and close boxes change a record's shown flag, and apply_shown_flags
 * then brings the windows and check marks into line with it. Placement goes the other way too:
 * record_placements copies the geometry back into the records, so it must run before they are
 * saved if moves by the user are to last. The Evaluation graph has no text box, so loops over
 * boxes_ skip its null entry.
 */
#include "gui/info_windows.h"

#include <algorithm>
#include <vector>

#include <QApplication>
#include <QIcon>
#include <QFontMetrics>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScrollBar>
#include <QPalette>
#include <QTextEdit>

#include "app/command_ids.h"
#include "app/languages.h"
#include "app/settings_store.h"
#include "game/commands.h"
#include "game/window_placement.h"
#include "gui/evaluation_view.h"
#include "gui/info_sub_window.h"
#include "gui/info_text.h"
#include "gui/menu_bar.h"

namespace {

// title_text is the id given to language_text. The bar flags are read for the text boxes and
// ignored for the Evaluation graph.
struct WindowKind {
    int command;
    int title_text;
    bool vertical_bar, horizontal_bar;
};

// Indexed by InfoWindows::Index, so the rows must stay in the order of that enum. A row out of
// place would give a window another one's command, title and record.
constexpr WindowKind KINDS[InfoWindows::COUNT] = {
    {CMD_CLOCK_WINDOW, 245, false, false},
    {CMD_GAME_WINDOW, 241, true, false},
    {CMD_STATUS_WINDOW, 242, false, false},
    {CMD_PONDER_WINDOW, 243, false, false},
    {CMD_DXP_WINDOW, 244, true, true},
    {CMD_EVALUATION_WINDOW, 251, false, false},
};

constexpr int LAYOUT_GAP_RIGHT = 8, LAYOUT_GAP_BELOW = 4;

}  // namespace

// The five text windows come first, then the graph. The calls at the end go through the whole of
// windows_, so they must follow the last create(). The controller is captured by reference and
// must outlive the graph.
InfoWindows::InfoWindows(QMdiArea &area, MenuBar &menu, Controller &c) : area_(area), menu_(menu) {
    for (std::size_t i = 0; i < EVALUATION; ++i) {
        boxes_[i] = make_info_text_box(KINDS[i].vertical_bar, KINDS[i].horizontal_bar);
        create(Index(i), boxes_[i], KINDS[i].command);
    }
    evaluation_ = new EvaluationView(c);
    evaluation_->on_point_clicked = [&c](int n) { command_go_to_entry(c, n); };
    create(EVALUATION, evaluation_, CMD_EVALUATION_WINDOW);
    retranslate();
    place_from_records();
    apply_background();
}

void InfoWindows::create(Index i, QWidget *content, int command) {
    auto *w = new InfoSubWindow(content, command);
    w->setWindowIcon(QIcon(":/tarnwick.svg"));
    // The window is already hidden here. Clearing the flag and applying the flags removes the
    // check mark, and the next menu command then shows the window again.
    w->on_close = [this, i](int) {
        record(i).shown = 0;
        apply_shown_flags();
    };
    area_.addSubWindow(w);
    w->hide();
    windows_[i] = w;
}

// The one place that maps an index to its settings. The graph's record lives in a separate
// settings structure, reached through the default case.
WindowRecord &InfoWindows::record(Index i) {
    Settings &s = app_settings();
    switch (i) {
    case CLOCK: return s.clock_window;
    case GAME: return s.game_window;
    case STATUS: return s.status_window;
    case PONDER: return s.ponder_window;
    case DXP: return s.dxp_window;
    default: return app_settings3().evaluation_window;
    }
}

bool InfoWindows::command(int command) {
    if (command == CMD_BACKGROUND_WHITE || command == CMD_BACKGROUND_DIALOG_GRAY) {
        // 0 stands for white and 1 for the palette's button colour; apply_background and the check
        // marks rely on these two values.
        app_settings().background = command == CMD_BACKGROUND_WHITE ? 0 : 1;
        apply_background();
        return true;
    }
    for (std::size_t i = 0; i < COUNT; ++i) {
        if (KINDS[i].command != command) continue;
        WindowRecord &r = record(Index(i));
        // A shown window gets 0 and a hidden one 1, so the same menu item opens and closes it.
        r.shown = r.shown ? 0 : 1;
        apply_shown_flags();
        if (r.shown) {
            // The graph moves if it would cover something or stick out of the area; the text
            // windows open where their records put them.
            if (i == EVALUATION) place_clear_of_others(EVALUATION, true);
            windows_[i]->raise();
            area_.setActiveSubWindow(windows_[i]);
        }
        return true;
    }
    return false;
}

void InfoWindows::apply_shown_flags() {
    for (std::size_t i = 0; i < COUNT; ++i) {
        const bool shown = record(Index(i)).shown != 0;
        windows_[i]->setVisible(shown);
        menu_.set_checked(KINDS[i].command, shown);
    }
    menu_.set_checked(CMD_BACKGROUND_WHITE, app_settings().background == 0);
    menu_.set_checked(CMD_BACKGROUND_DIALOG_GRAY, app_settings().background == 1);
}

void InfoWindows::apply_background() {
    const QColor colour =
        app_settings().background == 0 ? QColor(Qt::white) : QApplication::palette().color(QPalette::Button);
    for (QTextEdit *box : boxes_) {
        if (!box) continue;
        QPalette p = box->palette();
        p.setColor(QPalette::Base, colour);
        box->setPalette(p);
    }
    apply_shown_flags();
}

void InfoWindows::set_font(const QFont &font) {
    for (QTextEdit *box : boxes_) {
        if (!box) continue;
        box->setFont(font);
        // The text functions and fit_status_to_text read the document's default font, so it has to
        // change along with the widget's.
        box->document()->setDefaultFont(font);
    }
}

void InfoWindows::place_from_records() {
    for (std::size_t i = 0; i < COUNT; ++i) {
        const WindowRecord &r = record(Index(i));
        // The minimum size keeps a window usable when its record holds a tiny or zero size: 0 by 0
        // becomes 60 by 40.
        windows_[i]->setGeometry(r.x, r.y, std::max(r.width, 60), std::max(r.height, 40));
    }
}

void InfoWindows::record_placements() {
    for (std::size_t i = 0; i < COUNT; ++i) {
        WindowRecord &r = record(Index(i));
        const QRect g = windows_[i]->geometry();
        r.x = g.x();
        r.y = g.y();
        r.width = g.width();
        r.height = g.height();
    }
}

// Replaces whole records, so the shown flags return to their defaults too. The windows must be
// placed before the graph looks for free room, since that search reads their geometry. Visibility
// follows at the end through apply_background.
void InfoWindows::reset_layout(int board_right, int board_top) {
    const Settings defaults;
    Settings &s = app_settings();
    s.clock_window = defaults.clock_window;
    s.game_window = defaults.game_window;
    s.status_window = defaults.status_window;
    s.ponder_window = defaults.ponder_window;
    s.dxp_window = defaults.dxp_window;
    app_settings3().evaluation_window = Settings3().evaluation_window;
    s.game_window.x = board_right + LAYOUT_GAP_RIGHT;
    s.game_window.y = board_top;
    s.status_window.x = s.game_window.x;
    // With board_top 20 and a game window 300 high, the status window starts at 20 + 300 + 4 =
    // 324.
    s.status_window.y = s.game_window.y + s.game_window.height + LAYOUT_GAP_BELOW;
    place_from_records();
    place_clear_of_others(EVALUATION, false);
    apply_background();
}

namespace {

PixelRect pixel_rect(const QRect &r) { return {r.x(), r.y(), r.width(), r.height()}; }

}  // namespace

void InfoWindows::place_clear_of_others(Index i, bool keep_when_clear) {
    std::vector<PixelRect> taken;
    for (QMdiSubWindow *w : area_.subWindowList()) {
        const auto own = std::find(windows_.begin(), windows_.end(), w);
        if (w == windows_[i]) continue;
        // Information windows are judged by their flag, because reset_layout calls this before
        // visibility has been updated. Other children, such as the board, have no record and are
        // judged by isVisible().
        const bool shown = own == windows_.end() ? w->isVisible() : record(Index(own - windows_.begin())).shown != 0;
        if (shown) taken.push_back(pixel_rect(w->geometry()));
    }
    const QSize area = area_.viewport()->size();
    const QRect g = windows_[i]->geometry();
    const PixelRect now = pixel_rect(g);
    const bool clear = std::none_of(taken.begin(), taken.end(), [&](const PixelRect &t) { return rects_overlap(now, t); });
    if (keep_when_clear && clear && QRect(QPoint(0, 0), area).contains(g)) return;
    const PixelRect place = free_place({0, 0, area.width(), area.height()}, taken, g.width(), g.height());
    windows_[i]->move(place.x, place.y);
    // The frame grows when the place is below the area.
    const int missing = place.y + place.height - area.height();
    QWidget *frame = area_.window();
    // With an area 600 high and a place ending at 650, 50 pixels are missing and the frame grows
    // by 54.
    if (missing > 0 && frame) frame->resize(frame->width(), frame->height() + missing + 4);
    // The new position goes into the record at once, so a later place_from_records does not undo
    // the move.
    WindowRecord &r = record(i);
    r.x = place.x;
    r.y = place.y;
}

void InfoWindows::fit_status_to_text() {
    QTextEdit &box = *boxes_[STATUS];
    const QFontMetrics m(box.document()->defaultFont());
    int width = 0, lines = 0;
    // An empty text still splits into one empty line, so the height never falls below one line.
    for (const QString &line : box.toPlainText().split('\n')) {
        width = std::max(width, m.horizontalAdvance(line));
        ++lines;
    }
    const int margins = 2 * static_cast<int>(box.document()->documentMargin());
    QMdiSubWindow &w = *windows_[STATUS];
    // What the window needs around the text view, such as caption and borders, measured from the
    // current sizes and added to the wanted text size.
    const QSize frame = w.size() - box.viewport()->size();
    const QSize wanted(width + margins + frame.width() + 2, lines * m.lineSpacing() + margins + frame.height() + 2);
    if (w.size() != wanted) w.resize(wanted);
}

void InfoWindows::retranslate() {
    for (std::size_t i = 0; i < COUNT; ++i)
        windows_[i]->setWindowTitle(QString::fromStdString(language_text(KINDS[i].title_text)));
}
