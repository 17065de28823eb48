#pragma once
// The controller's view over the frame window: the board, the status bar,
// the information windows, the menu's check marks and enabled states, the
// toolbar pictures, message boxes and the clipboard.

#include <functional>
#include <memory>
#include <string>

#include "game/gui_view.h"

class MainWindow;
class QSoundEffect;

class QtView : public GuiView {
public:
    explicit QtView(MainWindow &w);
    ~QtView() override;

    // Replaces the message box (tests record the messages instead).
    std::function<void(const std::string &text, const std::string &caption, MessageKind)> message_hook;
    // Replaces opening a file with the desktop's program (xdg-open).
    std::function<void(const std::string &path)> open_file_hook;
    const std::string &game_text() const { return game_text_; }
    // The sound last asked for (loaded from the shipped "sounds" folder); null before.
    const QSoundEffect *sound() const { return sound_.get(); }

    void status_bar(const std::string &text) override;
    void redraw_board(const Position &p, int side_to_move, const ClickList &clicks) override;
    void game_window(const std::string &text, std::size_t mark_begin, std::size_t mark_end) override;
    void status_window(const std::string &text) override;
    void evaluation_changed() override;
    void ponder_window(const std::string &text) override;
    void clock_window(const std::string &text) override;
    void dxp_append(const std::string &text) override;
    void dxp_replace_head(std::size_t n, const std::string &text) override;
    std::size_t dxp_length() const override;
    void window_title(const std::string &text) override;
    void check_menu_item(int command, bool checked) override;
    void enable_menu_item(int command, bool enabled) override;
    void toolbar_picture(int command, int image) override;
    void message_box(const std::string &text, const std::string &caption, MessageKind kind) override;
    void play_sound(const std::string &file) override;
    void pause(int milliseconds) override;
    std::string clipboard_text() override;
    void set_clipboard_text(const std::string &text) override;
    void open_file(const std::string &path) override;

private:
    MainWindow &w_;
    std::string game_text_;
    std::unique_ptr<QSoundEffect> sound_;
};
