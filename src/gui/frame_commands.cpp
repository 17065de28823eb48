// The frame's command table: the commands that need a window, a dialog or
// the application are handled here; all others go to the controller.

#include <algorithm>

#include <QApplication>
#include <QFontDialog>
#include <QMenuBar>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStatusBar>

#include "app/languages.h"
#include "app/settings_store.h"
#include "app/translate.h"
#include "game/commands.h"
#include "gui/desktop.h"
#include "gui/dialog_commands.h"
#include "gui/file_commands.h"
#include "gui/help_about.h"
#include "gui/language_view.h"

namespace {

bool is_language_command(int command) { return language_index(command).has_value(); }

}  // namespace

// The command is offered in turn to the languages, the dialogs, the cases below and the
// information windows, and what none of them takes goes to the controller. The first taker ends
// it, so a number claimed early never reaches a later stage.
void Desktop::command(int command) {
    if (is_language_command(command)) {
        select_language(command, *languages_);
        window_->language_changed();
        return;
    }
    if (dialog_command(*this, command)) return;
    switch (command) {
    case CMD_EXIT: window_->close(); return;
    case CMD_LOAD: load_command(*this); return;
    case CMD_SAVE: save_command(*this); return;
    case CMD_ANALYZE_PDN:
    case CMD_ANALYZE_PDN_ALLSCORES:
        // A refusal comes before the file dialog, so nobody picks a file in vain.
        if (!refuse_allscores(c_, command)) analyze_pdn_command(*this, analysis_, command);
        return;
    case CMD_HELP: open_help(c_); return;
    case CMD_NEW_GAME:
        // An engine that failed in the last game starts again for this one.
        report_engine_errors(engines_.restart_failed(c_));
        run_command(c_, command);
        return;
    case CMD_ABOUT: show_about(c_); return;
    case CMD_RESET_WINDOWS: reset_windows(); return;
    case CMD_SAVE_SETTINGS_NOW:
        // Must come before the save, which would otherwise write the settings without the present
        // placements.
        record_placements();
        save_settings();
        return;
    case CMD_FONT: choose_font(); return;
    case CMD_RESET_SETTINGS:
        run_command(c_, command);
        // The controller handles the reset first; this then brings the windows and the font on
        // screen back to the defaults.
        reset_windows();
        return;
    default:
        if (!window_->info().command(command)) run_command(c_, command);
        return;
    }
}

// Takes the font, background, square size and window placements from a default Settings object and
// leaves the other fields alone, then applies them. The square size is set before the layout,
// which reads the width of the board window.
void Desktop::reset_windows() {
    const Settings defaults;
    Settings &s = app_settings();
    s.square_size = defaults.square_size;
    std::copy(std::begin(defaults.font_face), std::end(defaults.font_face), std::begin(s.font_face));
    s.font_points = defaults.font_points;
    s.font_bold = defaults.font_bold;
    s.font_italic = defaults.font_italic;
    s.background = defaults.background;
    s.frame_window = defaults.frame_window;
    s.clock_window = defaults.clock_window;
    s.game_window = defaults.game_window;
    s.status_window = defaults.status_window;
    s.ponder_window = defaults.ponder_window;
    s.dxp_window = defaults.dxp_window;
    window_->board().set_square_size(s.square_size);
    lay_out_beside_board();
    apply_interface_font();
    languages_->refresh_menu_states();
}

// The information windows start at the right edge of the board window, so the board is moved to
// the corner first.
void Desktop::lay_out_beside_board() {
    window_->board_frame().move(0, 0);
    window_->info().reset_layout(window_->board_frame().width(), 0);
    const Settings &s = app_settings();
    fit_frame_to_board(s.game_window.width, s.status_window.y + s.status_window.height);
}

void Desktop::fit_frame_to_board(int beside_width, int beside_bottom) {
    QMdiSubWindow &board = window_->board_frame();
    board.move(0, 0);
    // The frame fits the board window (and a window beside it) with small
    // margins to the right and below.
    const QSize area = window_->mdi_area().size();
    // A beside_width of 0 means nothing stands beside the board. With a board of 500 x 520 and a
    // window 300 wide reaching down to 560, the wanted area is 500 + 8 + 308 = 816 by 560 + 4 =
    // 564.
    const QSize wanted(board.width() + 8 + (beside_width > 0 ? beside_width + 8 : 0),
                       std::max(board.height(), beside_bottom) + 4);
    // Frame size minus area size is what the menu, status bar and borders take; adding the wanted
    // area gives the new frame size.
    QSize frame = window_->size() - area + wanted;
    frame.setWidth(std::max(frame.width(), window_->menuBar()->sizeHint().width()));  // the whole menu stays in view
    window_->resize(frame);
}

void Desktop::choose_font() {
    Settings &s = app_settings();
    QFont current(s.font_face);
    current.setPointSizeF(s.font_points);
    current.setBold(s.font_bold);
    current.setItalic(s.font_italic);
    QFontDialog dialog(current, window_.get());
    dialog.setOption(QFontDialog::ScalableFonts, true);
    // Cancelling leaves the settings and the font untouched.
    if (dialog.exec() != QDialog::Accepted) return;
    const QFont chosen = dialog.selectedFont();
    set_text_field(s.font_face, chosen.family().toStdString());
    const double points = chosen.pointSizeF();
    // Kept between 2 and 18 points: a choice of 24 is stored as 18. A font sized in pixels reports
    // -1 and becomes 2.
    s.font_points = static_cast<float>(points < 2 ? 2 : points > 18 ? 18 : points);
    // Heavier weights than Bold count as bold too; lighter ones such as DemiBold do not.
    s.font_bold = chosen.weight() >= QFont::Bold;
    s.font_italic = chosen.italic();
    apply_interface_font();
}
