#pragma once
// The text box operations of the information windows, on a read-only
// QTextEdit whose document font is the interface font. Texts come from the
// controller with "\r\n" or "\n" line ends; a line end is one character in
// the box, so positions and lengths count it once.

#include <cstddef>
#include <string>

class QTextEdit;

// A read-only rich text box for an information window.
QTextEdit *make_info_text_box(bool vertical_bar, bool horizontal_bar);

// Replaces the whole text (interface font, black), caret at the end, the
// view at the top.
void set_text(QTextEdit &box, const std::string &text);
void clear_text(QTextEdit &box);
// Puts the caret at the end, scrolls it into view and inserts the text there.
void append_text(QTextEdit &box, const std::string &text);
// Replaces the characters [0, n) by the text; the caret goes to the end.
void replace_head(QTextEdit &box, std::size_t n, const std::string &text);
// The number of characters the box holds.
std::size_t text_length(const QTextEdit &box);
// The game window: the whole text with bytes [mark_begin, mark_end) in the
// colour of the entry on display; the caret goes right after them, which
// scrolls them into view. An empty range colours nothing.
void set_marked_text(QTextEdit &box, const std::string &text, std::size_t mark_begin, std::size_t mark_end);

// The colour of the entry on display in the game window.
inline constexpr int MARK_RED = 200, MARK_GREEN = 80, MARK_BLUE = 0;
