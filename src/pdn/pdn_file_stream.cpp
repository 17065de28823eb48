#include "pdn/pdn_file_stream.h"

#include <algorithm>
#include <string_view>
#include <unistd.h>

#include "pdn/pdn_error.h"
#include "pdn/pdn_tokenizer.h"
#include "platform/regular_file.h"

namespace {

constexpr std::size_t PIECE_BYTES = 1 << 20;
// A token is taken only with this much text after it (or at the end of the
// file): the tokenizer looks at most a few hundred characters past a token
// (a "/FEN" set-up, blanks between a move's squares), so a token read with
// this margin is the one a reader of the whole text would read.
constexpr std::size_t LOOKAHEAD_BYTES = 4096;

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

void count(PdnFileStream &s, std::string_view piece) {
    s.bytes += piece.size();
    for (char c : piece) {
        if (c == '\0') ++s.nul_bytes;
        else if (is_blank(c)) ++s.blank_bytes;
    }
}

// Reads the next piece, at least as long as the text held, so that a long
// token is read again only a few times.
void read_piece(PdnFileStream &s) {
    s.buffer.erase(0, s.offset);
    s.offset = 0;
    std::string piece;
    if (!read_some(s.fd, std::max(PIECE_BYTES, s.buffer.size()), piece)) throw PdnError("Cannot read the file any further");
    if (piece.empty()) {
        s.end_of_file = true;
        return;
    }
    count(s, piece);
    const bool skip_lf = s.last_was_cr && piece.front() == '\n';
    s.last_was_cr = piece.back() == '\r';
    normalise_line_ends(piece);
    s.buffer.append(piece, skip_lf ? 1 : 0);
}

bool is_unrecognised_text(PdnKind kind, const PdnElement &e) {
    return kind == PDN_COMMENT && !e.text.empty() && e.text.front() != '{' && e.text.front() != '(';
}

}  // namespace

bool open_pdn_stream(PdnFileStream &s, const std::string &path, std::string &why) {
    s = PdnFileStream{};
    s.fd = open_regular_file(path, why);
    return s.fd >= 0;
}

bool next_pdn_game(PdnFileStream &s, PdnGame &game) {
    PdnElement token;
    while (!s.finished) {
        if (!s.end_of_file && s.buffer.size() - s.offset < LOOKAHEAD_BYTES) {
            read_piece(s);
            continue;
        }
        std::string_view rest(s.buffer);
        rest.remove_prefix(s.offset);
        const PdnKind kind = pdn_next_token(rest, true, token);
        if (!s.end_of_file && rest.size() < LOOKAHEAD_BYTES) {
            read_piece(s);  // the token may go on in the next piece: read it again
            continue;
        }
        s.offset = s.buffer.size() - rest.size();
        if (is_unrecognised_text(kind, token)) s.unreadable_bytes += token.text.size();
        if (kind == PDN_END) s.finished = true;
        if (s.assembler.take(kind, token, game)) return true;
    }
    return false;
}

void close_pdn_stream(PdnFileStream &s) {
    if (s.fd >= 0) ::close(s.fd);
    s.fd = -1;
}

bool mostly_unreadable(const PdnFileStream &s) {
    const std::uint64_t text = s.bytes - s.blank_bytes;
    return s.nul_bytes > 0 || (text > 0 && 2 * s.unreadable_bytes > text);
}
