/*
 * Appends diagnostics and board snapshots to two text files whose paths come from app_folders().
 * Ready-made text goes through append_text, while log_printf formats straight into the file. No
 * file handle is kept between calls, so each message costs an open and a close.
 */
#include "app/log.h"

#include <cstdarg>
#include <cstdio>

#include "app/folders.h"
#include "board/fen.h"

namespace {

void append_text(const std::string &path, const char *text) {
    std::FILE *f = std::fopen(path.c_str(), "a");
    if (!f) return;
    std::fputs(text, f);
    std::fclose(f);
}

}  // namespace

void log_printf(const char *format, ...) {
    if (!format) return;
    std::FILE *f = std::fopen(app_folders().main_log_path.c_str(), "a");
    if (!f) return;
    va_list args;
    va_start(args, format);
    std::vfprintf(f, format, args);
    va_end(args);
    std::fclose(f);
}

void egdb_log(const char *text) {
    if (!text) return;
    append_text(app_folders().egdb_log_path, text);
}

void log_position(const Position &p, int side) {
    char tag[256 + 2];
    // A zero or negative length gives an empty tag, and then only the two newlines are written.
    const int length = fen_tag(p, side, "", tag);
    std::string line(tag, static_cast<std::size_t>(length > 0 ? length : 0));
    line += "\n\n";
    append_text(app_folders().main_log_path, line.c_str());
}

void log_board(const Position &p) {
    std::string text = "\n\n";
    for (int i = 0; i < 50; ++i) {
        // Squares 0, 10, 20, 30 and 40 start a row with one extra space, which staggers alternate
        // rows of five.
        if (i % 10 == 0) text += ' ';
        const Bitboard bit = SQUARE_MASK[i];
        char c = '-';
        if (p.black & bit) c = (p.kings & bit) ? 'B' : 'b';
        else if (p.white & bit) c = (p.kings & bit) ? 'W' : 'w';
        text += c;
        text += ' ';
        if (i % 5 == 4) text += '\n';
    }
    text += '\n';
    append_text(app_folders().main_log_path, text.c_str());
}
