/*
 * Writes controller text into the read-only boxes through a QTextCursor on the document, which
 * still works while the user cannot type. Text is first stripped of "\r" and inserted in the box's
 * plain format, so the document's default font must be right before a call. Undo is off, so
 * replaced text is not kept. The functions differ mainly in where they leave the caret and the
 * view.
 */
#include "gui/info_text.h"

#include <algorithm>

#include <QScrollBar>
#include <QTextCursor>
#include <QTextEdit>

namespace {

QString box_text(const std::string &text) {
    QString s = QString::fromStdString(text);
    s.remove(QLatin1Char('\r'));
    return s;
}

// The box's default format: the document font in black.
QTextCharFormat plain_format(const QTextEdit &box) {
    QTextCharFormat f;
    f.setFont(box.document()->defaultFont());
    f.setForeground(Qt::black);
    return f;
}

void caret_to(QTextEdit &box, int position) {
    QTextCursor at(box.document());
    at.setPosition(position);
    box.setTextCursor(at);
    box.ensureCursorVisible();
}

}  // namespace

QTextEdit *make_info_text_box(bool vertical_bar, bool horizontal_bar) {
    auto *box = new QTextEdit;
    box->setReadOnly(true);
    box->setUndoRedoEnabled(false);
    box->setFrameShape(QFrame::Panel);
    box->setFrameShadow(QFrame::Sunken);
    box->setVerticalScrollBarPolicy(vertical_bar ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    box->setHorizontalScrollBarPolicy(horizontal_bar ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    box->setLineWrapMode(horizontal_bar ? QTextEdit::NoWrap : QTextEdit::WidgetWidth);
    return box;
}

// The caret goes to the end; the view stays at the top, where the text starts.
void set_text(QTextEdit &box, const std::string &text) {
    // Setting the cursor can scroll to the caret at the end, so the scroll bars are put back to 0
    // afterwards.
    box.clear();
    QTextCursor c(box.document());
    c.insertText(box_text(text), plain_format(box));
    box.setTextCursor(c);
    box.verticalScrollBar()->setValue(0);
    box.horizontalScrollBar()->setValue(0);
}

void clear_text(QTextEdit &box) { box.clear(); }

void append_text(QTextEdit &box, const std::string &text) {
    QTextCursor c(box.document());
    c.movePosition(QTextCursor::End);
    box.setTextCursor(c);
    box.ensureCursorVisible();
    c.insertText(box_text(text), plain_format(box));
    caret_to(box, c.position());
}

void replace_head(QTextEdit &box, std::size_t n, const std::string &text) {
    QTextCursor c(box.document());
    // The anchor stays at 0, so this selects the first n characters and insertText replaces them.
    // An n beyond the end is cut to the text length.
    c.setPosition(static_cast<int>(std::min(n, text_length(box))), QTextCursor::KeepAnchor);
    c.insertText(box_text(text), plain_format(box));
    c.movePosition(QTextCursor::End);
    caret_to(box, c.position());
}

std::size_t text_length(const QTextEdit &box) {
    // An empty document still counts one character, which gives 0 here.
    const int count = box.document()->characterCount() - 1;  // without the closing paragraph mark
    return count > 0 ? static_cast<std::size_t>(count) : 0;
}

void set_marked_text(QTextEdit &box, const std::string &text, std::size_t mark_begin, std::size_t mark_end) {
    // Cutting the end first and then the beginning turns a bad range into an empty one: with 10
    // bytes, 12 to 15 becomes 10 to 10. The offsets count bytes with any "\r", so the text is
    // split before box_text shortens it.
    mark_end = std::min(mark_end, text.size());
    mark_begin = std::min(mark_begin, mark_end);
    box.clear();
    QTextCursor c(box.document());
    const QTextCharFormat plain = plain_format(box);
    QTextCharFormat marked = plain;
    marked.setForeground(QColor(MARK_RED, MARK_GREEN, MARK_BLUE));
    c.insertText(box_text(text.substr(0, mark_begin)), plain);
    c.insertText(box_text(text.substr(mark_begin, mark_end - mark_begin)), marked);
    // Read before the tail is inserted, because the cursor moves on with the text.
    const int caret = c.position();
    c.insertText(box_text(text.substr(mark_end)), plain);
    caret_to(box, caret);
}
