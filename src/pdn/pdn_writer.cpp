/*
 * Turns the elements of a game into text with one move per line, then appends or writes that text
 * to a file. RecordWriter takes the elements in order and tracks the side to move, the move number
 * and where the current line starts; from these it numbers moves, indents Black's and lines up
 * comments. A FEN, as a tag or as an element, changes the side to move. Results and other kinds of
 * element are not written: each record ends with "*".
 */
#include "pdn/pdn_writer.h"

#include "board/fen.h"
#include "pdn/pdn_build.h"

namespace {

// Setting bit 0x20 folds the case of ASCII letters, which is enough for a tag name. Both strings
// must end together, so "FENX" does not match "FEN".
bool equals_no_case(const std::string &a, const char *b) {
    std::size_t i = 0;
    for (; i < a.size() && b[i]; ++i)
        if ((a[i] | 0x20) != (b[i] | 0x20)) return false;
    return i == a.size() && !b[i];
}

// Blanks that put Black's move under White's after "n. ".
std::string indentation(int move_number) {
    return std::string(move_number < 10 ? 3 : move_number < 100 ? 4 : 5, ' ');
}

// Serves one record: finish moves the text out, so the writer is not to be used after it.
class RecordWriter {
public:
    explicit RecordWriter(int flags) : flags_(flags) {}

    void element(const PdnElement &e) {
        switch (e.kind) {
        case PDN_TAG: tag(e); break;
        case PDN_MOVE: move(e.move, e.text); break;
        case PDN_COMMENT: comment(e.text); break;
        case PDN_FEN: fen(e.text); break;
        default: break;
        }
        // Updated after the dispatch because comment needs to know what the element before it was.
        last_was_move_ = e.kind == PDN_MOVE;
    }

    std::string finish() {
        end_line();
        out_ += "*\n\n\n";
        return std::move(out_);
    }

private:
    void write(const std::string &text) {
        const std::size_t nl = text.rfind('\n');
        // Must be computed before the append, while out_.size() is still the offset where `text`
        // will begin.
        if (nl != std::string::npos) line_start_ = out_.size() + nl + 1;
        out_ += text;
    }
    bool at_line_start() const { return out_.size() == line_start_; }
    void end_line() {
        if (!at_line_start()) write("\n");
    }
    void set_position(const std::string &fen_text) {
        Position p;
        int side = side_;
        // Only the side is of use here; a FEN that cannot be read leaves it as it was.
        if (fen_to_position(fen_text, p, side) == 0) side_ = side;
    }

    void tag(const PdnElement &e) {
        end_line();
        write("[" + e.name + " \"" + e.text + "\"]\n");
        if (equals_no_case(e.name, "FEN")) set_position(e.text);
    }

    // `annotation`: a mark such as "?!" written right after the move.
    void move(const PdnMove &m, const std::string &annotation) {
        end_line();
        if (first_move_) {
            first_move_ = false;
            write("1. ");
            // A game that Black starts opens with "1. ..." and his move on the next line under
            // White's column; the number stays 1, so White's next move gets "2. ".
            if (side_ == BLACK) write("...\n" + indentation(number_));
        } else if (side_ == WHITE) {
            ++number_;
            write(std::to_string(number_) + ". ");
        } else {
            write(indentation(number_));
        }
        write(pdn_move_text(m) + annotation);
        // Relies on WHITE and BLACK differing in the lowest bit alone.
        side_ ^= 1;
    }

    void comment(const std::string &text) {
        // The first comment after a move records the column where the move ended. After "1. 12-16"
        // that is 8, so a later comment that begins a fresh line gets 8 blanks and stands under
        // the first.
        if (last_was_move_ && !at_line_start()) comment_column_ = out_.size() - line_start_;
        else if (at_line_start()) write(std::string(comment_column_, ' '));
        write(" " + text);
        if (flags_ & PDN_LINE_AFTER_COMMENT) write("\n");
    }

    void fen(const std::string &text) {
        end_line();
        write("/FEN \"" + text + "\"/\n");
        set_position(text);
    }

    int flags_;
    std::string out_;
    std::size_t line_start_ = 0;
    int side_ = WHITE;
    int number_ = 1;
    bool first_move_ = true;
    bool last_was_move_ = false;
    std::size_t comment_column_ = 0;
};

}  // namespace

std::string game_record_text(const PdnGame &game, int flags) {
    RecordWriter w(flags);
    for (const PdnElement &e : game.elements) w.element(e);
    return w.finish();
}

void write_game_record(std::FILE *file, const PdnGame &game, int flags) {
    const std::string text = game_record_text(game, flags);
    std::fwrite(text.data(), 1, text.size(), file);
}

bool write_game_records_file(const std::string &file_name, int flags, const PdnGames &games, std::size_t index) {
    std::FILE *f = std::fopen(file_name.c_str(), (flags & PDN_TRUNCATE) ? "w" : "a");
    if (!f) return false;
    if (flags & PDN_ALL_GAMES) {
        for (const PdnGame &g : games) write_game_record(f, g, flags);
    } else if (index < games.size()) {
        // An index out of range writes no record and still counts as success, but the file has
        // been created or truncated by then.
        write_game_record(f, games[index], flags);
    }
    const bool ok = !std::ferror(f);
    // fclose flushes what is still buffered, so its result counts too; it stands first so that the
    // file is closed even after an earlier error.
    return std::fclose(f) == 0 && ok;
}
