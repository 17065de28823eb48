#pragma once
// Everything the game controller shows goes through this interface. The
// desktop windows implement it over their widgets; the headless view prints;
// tests record. All calls come on the controller's thread.

#include <cstddef>
#include <string>

#include "app/command_ids.h"
#include "board/position.h"
#include "game/click_list.h"

enum class MessageKind { INFO, WARNING, ERROR };

// Toolbar buttons whose picture changes, and their images.
inline constexpr int SIDE_TO_MOVE_BUTTON = CMD_CHANGE_SIDE;  // image 6 White to move, 5 Black
inline constexpr int SEARCH_BUTTON = CMD_START_STOP_SEARCH;  // image 7 searching, 8 idle
inline constexpr int IMAGE_BLACK_TO_MOVE = 5;
inline constexpr int IMAGE_WHITE_TO_MOVE = 6;
inline constexpr int IMAGE_SEARCHING = 7;
inline constexpr int IMAGE_IDLE = 8;

class GuiView {
public:
    virtual ~GuiView() = default;

    virtual void status_bar(const std::string &text) = 0;
    // The board with the framed squares of the click list.
    virtual void redraw_board(const Position &p, int side_to_move, const ClickList &clicks) = 0;
    // The game window's whole text; characters [mark_begin, mark_end) are the
    // entry on display (coloured), empty when nothing is marked.
    virtual void game_window(const std::string &text, std::size_t mark_begin, std::size_t mark_end) = 0;
    virtual void status_window(const std::string &text) = 0;
    // The engine's scores of the game (Controller::scores) changed.
    virtual void evaluation_changed() {}
    virtual void ponder_window(const std::string &text) = 0;
    virtual void clock_window(const std::string &text) = 0;
    // The DamExchange window: lines are appended; replace_head replaces the
    // first n characters (the window is shortened that way); length is the
    // number of characters it holds.
    virtual void dxp_append(const std::string &text) = 0;
    virtual void dxp_replace_head(std::size_t n, const std::string &text) = 0;
    virtual std::size_t dxp_length() const = 0;
    virtual void window_title(const std::string &text) = 0;
    virtual void check_menu_item(int command, bool checked) = 0;
    virtual void enable_menu_item(int command, bool enabled) = 0;
    virtual void toolbar_picture(int command, int image) = 0;
    virtual void message_box(const std::string &text, const std::string &caption, MessageKind kind) = 0;
    // Plays a sound file without waiting for it.
    virtual void play_sound(const std::string &file) = 0;
    // A pause that keeps what was just drawn visible (framed engine move).
    virtual void pause(int milliseconds) = 0;
    // The clipboard's text ("" when it holds none) and setting it.
    virtual std::string clipboard_text() = 0;
    virtual void set_clipboard_text(const std::string &text) = 0;
    // Opens a file with the desktop's default program.
    virtual void open_file(const std::string &path) = 0;
};
