/*
 * Stands in for the GUI in controller tests: what the controller sends to be shown lands in public
 * fields that a test reads afterwards. Status lines, message boxes, sounds and opened files pile
 * up in call order, while window texts, the board and the menu states keep just the latest value.
 */
#pragma once
// A view that records what the controller shows.

#include <map>
#include <string>
#include <vector>

#include "game/gui_view.h"

struct RecordedMessage {
    std::string text, caption;
    MessageKind kind;
};

class FakeView : public GuiView {
public:
    void status_bar(const std::string &text) override { status.push_back(text); }
    void redraw_board(const Position &p, int side, const ClickList &c) override {
        board = p;
        board_side = side;
        clicks = c;
        ++redraws;
    }
    // `end` is one past the marked text, so equal bounds leave `marked` empty; a `begin` beyond
    // the text makes substr throw.
    void game_window(const std::string &text, std::size_t begin, std::size_t end) override {
        game = text;
        marked = text.substr(begin, end - begin);
    }
    void status_window(const std::string &text) override { status_window_text = text; }
    void ponder_window(const std::string &text) override { ponder = text; }
    void clock_window(const std::string &text) override { clock = text; }
    void dxp_append(const std::string &text) override { dxp += text; }
    // The new text may be longer or shorter than the n characters it replaces; an n above the
    // current length replaces the whole log.
    void dxp_replace_head(std::size_t n, const std::string &text) override { dxp.replace(0, n, text); }
    std::size_t dxp_length() const override { return dxp.size(); }
    void window_title(const std::string &text) override { title = text; }
    void check_menu_item(int command, bool checked) override { checks[command] = checked; }
    void enable_menu_item(int command, bool enabled) override { enabled_items[command] = enabled; }
    void toolbar_picture(int command, int image) override { pictures[command] = image; }
    void message_box(const std::string &text, const std::string &caption, MessageKind kind) override {
        messages.push_back({text, caption, kind});
    }
    void play_sound(const std::string &file) override { sounds.push_back(file); }
    // Returns at once, so a test does not sit through the controller's delays.
    void pause(int) override {}
    std::string clipboard_text() override { return clipboard; }
    void set_clipboard_text(const std::string &text) override { clipboard = text; }
    void open_file(const std::string &path) override { opened.push_back(path); }

    std::vector<std::string> status;
    Position board;
    // Stays -1 until the first redraw.
    int board_side = -1;
    ClickList clicks;
    int redraws = 0;
    std::string game, marked, status_window_text, ponder, clock, dxp, title, clipboard;
    // Reading with operator[] gives false for a command that was never reported.
    std::map<int, bool> checks, enabled_items;
    std::map<int, int> pictures;
    std::vector<RecordedMessage> messages;
    std::vector<std::string> sounds, opened;
};
