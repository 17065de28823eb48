/*
 * Splits game text into tokens, one per call. pdn_next_token skips white space, next_cut picks a
 * reader from the first character, and that reader returns a Cut: the token's kind and the offset
 * where it ends. The caller's view is then moved to that offset, so the view itself is the only
 * state between calls. Malformed input raises no error: it falls through to unrecognised, which
 * turns it into a comment, and each token takes at least one character, so a loop over the text
 * always reaches PDN_END.
 */
#include "pdn/pdn_tokenizer.h"

#include <algorithm>
#include <iterator>
#include <string>

#include "board/fen.h"

namespace {

// Also the size of the closers array in comment_token, so the depth check there keeps its writes
// inside the array.
constexpr int MAX_COMMENT_DEPTH = 49;
constexpr std::size_t FEN_SEARCH = 200;  // how far the quote and the closing slash may lie
// Caps the piece handed to the FEN reader, counted from the opening quote; the stored text is not
// cut.
constexpr std::size_t FEN_MAX_TEXT = 199;

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_separator(char c) { return c == '-' || c == 'x' || c == 'X'; }

// Cursor over the text being cut; every access is checked against its end.
struct Scan {
    std::string_view s;
    bool has(std::size_t i) const { return i < s.size(); }
    bool at(std::size_t i, char c) const { return i < s.size() && s[i] == c; }
    bool digit(std::size_t i) const { return i < s.size() && is_digit(s[i]); }
    // The bound check comes first because substr throws when the offset lies past the end.
    bool starts(std::size_t i, std::string_view word) const { return i <= s.size() && s.substr(i).starts_with(word); }
    std::size_t skip_space(std::size_t i) const {
        while (i < s.size() && is_space(s[i])) ++i;
        return i;
    }
    // The limit is exclusive and may lie past the end of the text.
    std::size_t find(char c, std::size_t from, std::size_t limit) const {
        for (std::size_t i = from; i < limit && i < s.size(); ++i)
            if (s[i] == c) return i;
        return std::string_view::npos;
    }
};

// Reads a decimal number; stops growing it past 9999 so no run of digits
// can overflow it.
int read_number(const Scan &sc, std::size_t &i) {
    int n = 0;
    while (sc.digit(i)) {
        // The largest result is 99999 (9999 * 10 + 9); later digits are still consumed, so the
        // whole run belongs to one token.
        if (n < 10000) n = n * 10 + (sc.s[i] - '0');
        ++i;
    }
    return n;
}

// Clamps instead of wrapping: 300 becomes 255, where a plain cast would give 44, a plausible but
// wrong square.
std::uint8_t square_byte(int n) { return static_cast<std::uint8_t>(n < 255 ? n : 255); }

std::string trimmed(std::string_view text) {
    std::size_t end = text.size();
    while (end > 0 && is_space(text[end - 1])) --end;
    return std::string(text.substr(0, end));
}

struct Cut {
    PdnKind kind;
    std::size_t end;  // offset just past the token
};

// Unrecognised text from `start`: it runs, from `from` on, up to the next
// digit, "(", "*", "[", "{" or "/FEN".
Cut unrecognised(const Scan &sc, std::size_t start, std::size_t from, bool store, PdnElement &data) {
    std::size_t i = from;
    while (sc.has(i)) {
        const char c = sc.s[i];
        if (is_digit(c) || c == '(' || c == '*' || c == '[' || c == '{' || sc.starts(i, "/FEN")) break;
        ++i;
    }
    if (store) data.text = trimmed(sc.s.substr(start, i - start));
    return {PDN_COMMENT, i};
}

// Tells results from moves, which share one form: "0-1" and "0-2" are Black wins, "1-1" a draw,
// "2-0" and "1-0" White wins, while "1-5" stays a move.
PdnKind classify(int first, int last, int count) {
    if (count >= 2) {
        if (first == 0 && (last == 1 || last == 2)) return PDN_BLACK_WINS;
        if (first == 1 && last == 1) return PDN_DRAW;
        if (last == 0 && (first == 1 || first == 2)) return PDN_WHITE_WINS;
    }
    return PDN_MOVE;
}

// Everything that begins with a digit: a move number ("12." or "12..."), a result, or a move with
// two or more squares. What fits none of these becomes a comment that starts at the number.
Cut number_token(const Scan &sc, std::size_t start, bool store, PdnElement &data) {
    std::size_t i = start;
    const int first = read_number(sc, i);
    if (sc.at(i, '/')) {
        if (sc.starts(start, "1/2-1/2")) return {PDN_DRAW, start + 7};
        // Resumes at the slash, so in "12/FEN" the comment is just "12" and the set-up is read as
        // the next token.
        return unrecognised(sc, start, i, store, data);
    }
    if (sc.at(i, '.')) return {PDN_MOVE_NUMBER, sc.starts(i, "...") ? i + 3 : i + 1};

    std::size_t j = sc.skip_space(i);
    if (!sc.has(j) || !is_separator(sc.s[j])) return unrecognised(sc, start, i, store, data);
    PdnMove move;
    // The first separator alone decides the flag.
    move.capture = (sc.s[j] == 'x' || sc.s[j] == 'X') ? 1 : 0;
    j = sc.skip_space(j + 1);
    if (!sc.digit(j)) return unrecognised(sc, start, j, store, data);

    int count = 1;
    int last = first;
    move.path[0] = square_byte(first);
    std::size_t end = j;
    // For "12x19x26", path[0] is already 12; the rounds add 19 and 26, leaving count 3, origin 12
    // and destination 26. Squares beyond PDN_MAX_PATH are counted but not kept, though the last
    // one still becomes the destination.
    for (;;) {
        last = read_number(sc, j);
        if (count < PDN_MAX_PATH) move.path[count] = square_byte(last);
        // Stops at 255 so that the count fits the byte it is stored in.
        if (count < 255) ++count;
        end = j;
        const std::size_t k = sc.skip_space(j);
        if (!sc.has(k) || !is_separator(sc.s[k])) break;
        const std::size_t m = sc.skip_space(k + 1);
        // `end` still points behind the last number, so a separator with no digit after it is left
        // for the next token.
        if (!sc.digit(m)) break;
        j = m;
    }
    const PdnKind kind = classify(first, last, count);
    if (kind == PDN_MOVE && store) {
        move.origin = square_byte(first);
        move.destination = square_byte(last);
        move.square_count = static_cast<std::uint8_t>(count);
        // With two squares, origin and destination say everything; the path is filled only for
        // moves that name squares in between.
        if (count <= 2) std::fill(std::begin(move.path), std::end(move.path), 0);
        data.move = move;
    }
    return {kind, end};
}

// "{" and "(" nest; each closes with its own bracket. Openers beyond the
// deepest counted level are plain text.
Cut comment_token(const Scan &sc, std::size_t start, bool store, PdnElement &data) {
    char closers[MAX_COMMENT_DEPTH];
    int depth = 0;
    std::size_t i = start;
    std::size_t end = sc.s.size();
    for (; sc.has(i); ++i) {
        const char c = sc.s[i];
        if (c == '{' || c == '(') {
            if (depth < MAX_COMMENT_DEPTH) closers[depth++] = c == '{' ? '}' : ')';
        } else if (depth > 0 && c == closers[depth - 1]) {
            if (--depth == 0) {
                end = i + 1;
                break;
            }
        }
    }
    if (store) data.text = std::string(sc.s.substr(start, end - start));
    return {PDN_COMMENT, end};
}

Cut tag_token(const Scan &sc, std::size_t start, bool store, PdnElement &data) {
    const std::size_t name_start = sc.skip_space(start + 1);
    const std::size_t n = sc.s.size();
    std::size_t quote = sc.find('"', name_start, n);
    if (quote == std::string_view::npos) quote = n;
    std::size_t close = n;
    std::size_t end = n;
    if (quote < n) {
        close = sc.find('"', quote + 1, n);
        if (close == std::string_view::npos) close = n;
        // The bracket is looked for only after the closing quote, so a "]" inside the value does
        // not end the tag. With a quote or the bracket missing, the tag takes all the remaining
        // text.
        const std::size_t bracket = close < n ? sc.find(']', close + 1, n) : std::string_view::npos;
        end = bracket == std::string_view::npos ? n : bracket + 1;
    }
    if (store) {
        data.name = trimmed(sc.s.substr(name_start, quote - name_start));
        data.text = quote < n ? std::string(sc.s.substr(quote + 1, close - quote - 1)) : std::string();
    }
    return {PDN_TAG, end};
}

// /FEN "W:W31,32:B1"/ : the quote and the closing slash must lie near, and
// the text between them must read as a FEN.
bool fen_token(const Scan &sc, std::size_t start, bool store, PdnElement &data, Cut &cut) {
    const std::size_t after = start + 4;
    const std::size_t quote = sc.find('"', after, after + FEN_SEARCH);
    if (quote == std::string_view::npos) return false;
    const std::size_t slash = sc.find('/', quote + 1, quote + 1 + FEN_SEARCH);
    if (slash == std::string_view::npos) return false;
    // The piece starts at the opening quote and stops before the slash.
    std::size_t length = slash - quote;
    if (length > FEN_MAX_TEXT) length = FEN_MAX_TEXT;
    const std::string fen(sc.s.substr(quote, length));
    Position p;
    int side = WHITE;
    // The position is thrown away; the call only tests whether the text is a FEN. On failure `cut`
    // stays untouched and next_cut falls back to a comment.
    if (fen_to_position(fen, p, side) != 0) return false;
    if (store) {
        std::size_t close = sc.find('"', quote + 1, slash);
        if (close == std::string_view::npos) close = slash;
        data.text = std::string(sc.s.substr(quote + 1, close - quote - 1));
    }
    cut = {PDN_FEN, slash + 1};
    return true;
}

Cut next_cut(const Scan &sc, std::size_t start, bool store, PdnElement &data) {
    const char c = sc.s[start];
    if (is_digit(c)) return number_token(sc, start, store, data);
    if (c == '{' || c == '(') return comment_token(sc, start, store, data);
    if (c == '*') return {PDN_UNKNOWN_RESULT, start + 1};
    if (c == '[') return tag_token(sc, start, store, data);
    if (sc.starts(start, "...")) return {PDN_ELLIPSIS, start + 3};
    if (sc.starts(start, "/FEN")) {
        Cut cut{};
        if (fen_token(sc, start, store, data, cut)) return cut;
        // Steps over "/FEN" itself, which is a stop mark for unrecognised and would otherwise give
        // an empty token.
        return unrecognised(sc, start, start + 4, store, data);
    }
    return unrecognised(sc, start, start + 1, store, data);
}

}  // namespace

PdnKind pdn_next_token(std::string_view &rest, bool store, PdnElement &data) {
    const Scan sc{rest};
    const std::size_t start = sc.skip_space(0);
    if (!sc.has(start)) {
        rest = rest.substr(rest.size());
        data.kind = PDN_END;
        return PDN_END;
    }
    // Clears what an earlier token left behind, since the readers fill only the fields of their
    // own kind.
    if (store) data = PdnElement{};
    const Cut cut = next_cut(sc, start, store, data);
    rest = rest.substr(cut.end);
    data.kind = cut.kind;
    return cut.kind;
}
