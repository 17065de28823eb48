#pragma once
// A view without windows: prints what a user needs to see, one line at a
// time, to a stream (the command-line programs use it).

#include <cstdio>
#include <string>

#include "game/gui_view.h"

struct HeadlessOptions {
    bool status_bar = true;     // status bar texts, each once
    bool board = false;         // a diagram after every board change
    bool game_window = false;   // the move list when it changes
    bool dxp_window = true;     // the DamExchange window's lines as they come
    bool pauses = false;        // really wait in pause()
};

class HeadlessView : public GuiView {
public:
    explicit HeadlessView(std::FILE *out = stdout, HeadlessOptions options = {}) : out_(out), options_(options) {}

    void status_bar(const std::string &text) override;
    void redraw_board(const Position &p, int side_to_move, const ClickList &clicks) override;
    void game_window(const std::string &text, std::size_t mark_begin, std::size_t mark_end) override;
    void status_window(const std::string &) override {}
    void ponder_window(const std::string &) override {}
    void clock_window(const std::string &) override {}
    void dxp_append(const std::string &text) override;
    void dxp_replace_head(std::size_t n, const std::string &text) override;
    std::size_t dxp_length() const override { return dxp_text_.size(); }
    void window_title(const std::string &text) override;
    void check_menu_item(int, bool) override {}
    void enable_menu_item(int, bool) override {}
    void toolbar_picture(int, int) override {}
    void message_box(const std::string &text, const std::string &caption, MessageKind kind) override;
    void play_sound(const std::string &) override {}
    void pause(int milliseconds) override;
    std::string clipboard_text() override { return clipboard_; }
    void set_clipboard_text(const std::string &text) override { clipboard_ = text; }
    void open_file(const std::string &path) override;

private:
    void line(const std::string &text);

    std::FILE *out_;
    HeadlessOptions options_;
    std::string last_status_, last_title_, last_game_, dxp_text_, dxp_partial_, clipboard_;
    Position last_board_;
    int last_side_ = -1;
};

// A text diagram of the board, ten lines, each ending in a line feed.
std::string board_diagram(const Position &p, int side_to_move);
