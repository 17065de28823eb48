/*
 * Turns the text of one message into a DxpMessage, taking each field from its fixed offset. The
 * first letter selects the layout in read_fields, and a Reader checks and converts the single
 * fields. A bad field throws a Fault carrying its name; dxp_parse_text catches it and clears the
 * message, so the caller gets no half-filled one. The Reader only views the text, which must stay
 * alive during the call.
 */
#include "dxp/dxp_parse.h"

#include <optional>

namespace {

// A parse fault: the name of the field that failed.
struct Fault {
    // Points to a string literal, so the name is still valid when the handler copies it into
    // `error`.
    const char *what;
};

class Reader {
public:
    explicit Reader(std::string_view text) : text_(text) {}

    std::size_t size() const { return text_.size(); }
    char at(std::size_t offset) const { return text_[offset]; }

    void need_length(std::size_t length, const char *what) const {
        if (text_.size() != length) throw Fault{what};
    }

    // Refuses signs and spaces as well as letters. The callers ask for at most four digits, so the
    // largest result, 9999, fits the 16-bit fields it is cast to.
    int digits(std::size_t offset, std::size_t width, const char *what) const {
        if (offset + width > text_.size()) throw Fault{what};
        int value = 0;
        for (std::size_t i = offset; i < offset + width; ++i) {
            if (text_[i] < '0' || text_[i] > '9') throw Fault{what};
            value = value * 10 + (text_[i] - '0');
        }
        return value;
    }

    int square(std::size_t offset, const char *what) const {
        const int value = digits(offset, 2, what);
        // 00 and 51 to 99 are valid digits but no squares, so they need this second test.
        if (value < 1 || value > 50) throw Fault{what};
        return value;
    }

    // A real number in a fixed field: optional spaces around digits with at
    // most one decimal point, at least one digit.
    double real(std::size_t offset, std::size_t width, const char *what) const {
        if (offset + width > text_.size()) throw Fault{what};
        std::string_view field = text_.substr(offset, width);
        while (!field.empty() && field.front() == ' ') field.remove_prefix(1);
        while (!field.empty() && field.back() == ' ') field.remove_suffix(1);
        // `scale` is the weight of the last decimal read: "1.5" gives 1, then 1 + 5 * 0.1 = 1.5.
        double value = 0, scale = 1;
        bool point = false, any_digit = false;
        for (char c : field) {
            // A second point falls through to the fault below, as do signs, exponents and spaces
            // between digits.
            if (c == '.' && !point) {
                point = true;
            } else if (c >= '0' && c <= '9') {
                any_digit = true;
                if (point) {
                    scale /= 10;
                    value += (c - '0') * scale;
                } else {
                    value = value * 10 + (c - '0');
                }
            } else {
                throw Fault{what};
            }
        }
        // A blank field or a lone point passes the loop without a fault and is caught here.
        if (!any_digit) throw Fault{what};
        return value;
    }

    char colour(std::size_t offset, const char *what) const {
        // The offset is tested first, because reading text_[offset] past the end is undefined.
        if (offset >= text_.size() || (text_[offset] != 'W' && text_[offset] != 'Z')) throw Fault{what};
        return text_[offset];
    }

    std::string board(std::size_t offset) const {
        if (offset + DXP_BOARD_LENGTH > text_.size()) throw Fault{"board"};
        std::string board(text_.substr(offset, DXP_BOARD_LENGTH));
        for (char c : board)
            if (c != 'e' && c != 'w' && c != 'W' && c != 'z' && c != 'Z') throw Fault{"board"};
        return board;
    }

    // A space-padded name with its trailing spaces removed.
    std::string name(std::size_t offset) const {
        if (offset + DXP_NAME_LENGTH > text_.size()) throw Fault{"name"};
        std::string_view name = text_.substr(offset, DXP_NAME_LENGTH);
        while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
        return std::string(name);
    }

private:
    std::string_view text_;
};

// "A" for the initial position (the message ends there), or "B", the colour to
// move and the board.
void read_start(const Reader &r, std::size_t offset, DxpMessage &m) {
    // Reader::at does no range check, so the offset is tested before the letter is read.
    if (offset >= r.size()) throw Fault{"start"};
    if (r.at(offset) == 'A') {
        r.need_length(offset + 1, "length");
        m.start = 'A';
    } else if (r.at(offset) == 'B') {
        // Letter, colour and 50 squares: an "R" message, whose start field is at 42, must have 42
        // + 2 + 50 = 94 characters.
        r.need_length(offset + 2 + DXP_BOARD_LENGTH, "length");
        // The colour is stored instead of the letter "B", so `start` tells both that a board
        // follows and who is to move.
        m.start = r.colour(offset + 1, "colour to move");
        m.board = r.board(offset + 2);
    } else {
        throw Fault{"start"};
    }
}

// Both request kinds share characters 1 to 35; their layouts part at 36, where the time begins.
void read_request_head(const Reader &r, DxpMessage &m) {
    m.version = std::int16_t(r.digits(1, 2, "version"));
    m.name = r.name(3);
    m.follower_colour = r.colour(35, "follower colour");
}

void read_move(const Reader &r, DxpMessage &m) {
    m.move_time = std::int16_t(r.digits(1, 4, "move time"));
    m.origin = std::int16_t(r.square(5, "origin"));
    m.destination = std::int16_t(r.square(7, "destination"));
    const int count = r.digits(9, 2, "captured count");
    // Two digits can say up to 99, but `captured` has room for 20, so this bounds the loop below.
    if (count > DXP_MAX_CAPTURES) throw Fault{"captured count"};
    // Two captured pieces need exactly 11 + 2 * 2 = 15 characters, so neither a missing square nor
    // extra text gets through.
    r.need_length(11 + 2 * std::size_t(count), "length");
    m.captured_count = std::int16_t(count);
    for (int i = 0; i < count; ++i) m.captured[i] = std::int16_t(r.square(11 + 2 * i, "captured square"));
}

DxpGameEndReason read_reason(const Reader &r) {
    const int reason = r.digits(1, 1, "reason");
    // A single digit cannot be negative, so only 4 to 9 have to be refused before the cast.
    if (reason > DXP_END_SENDER_WINS) throw Fault{"reason"};
    return static_cast<DxpGameEndReason>(reason);
}

// m.kind must be set beforehand. Kinds of fixed length check it first; requests and moves learn
// theirs from a later field, so the check sits in read_start and read_move.
void read_fields(const Reader &r, DxpMessage &m) {
    switch (m.kind) {
    case DXP_GAMEREQ:
        read_request_head(r, m);
        m.time = r.real(36, 3, "time");
        m.moves = std::int16_t(r.digits(39, 3, "moves"));
        read_start(r, 42, m);
        break;
    case DXP_GAMEREQ_FISCHER:
        read_request_head(r, m);
        m.time = r.real(36, 6, "time");
        m.increment = r.real(42, 6, "increment");
        read_start(r, 48, m);
        break;
    case DXP_GAMEACC:
        r.need_length(34, "length");
        m.name = r.name(1);
        m.acceptance_code = std::int16_t(r.digits(33, 1, "acceptance code"));
        break;
    case DXP_MOVE:
        read_move(r, m);
        break;
    case DXP_GAMEEND:
        r.need_length(3, "length");
        m.reason = read_reason(r);
        m.stop_code = std::int16_t(r.digits(2, 1, "stop code"));
        break;
    case DXP_CHAT:
        // The letter plus up to 126 characters. A lone "C" passes and gives an empty text.
        if (r.size() > 1 + std::size_t(DXP_CHAT_LENGTH)) throw Fault{"length"};
        for (std::size_t i = 1; i < r.size(); ++i) m.text += r.at(i);
        break;
    case DXP_BACKREQ:
        r.need_length(5, "length");
        m.move_number = std::int16_t(r.digits(1, 3, "move number"));
        m.colour = r.colour(4, "colour");
        break;
    case DXP_BACKACC:
        r.need_length(2, "length");
        m.answer = std::int16_t(r.digits(1, 1, "answer"));
        break;
    }
}

}  // namespace

bool dxp_parse_text(std::string_view text, DxpMessage &message, std::string *error) {
    // Starting from the defaults keeps values of an earlier message out of fields that this kind
    // does not carry.
    message = DxpMessage{};
    // An empty text has no first letter to read, so it is treated like an unknown one.
    const int kind = text.empty() ? DXP_NONE : dxp_letter_kind(text[0]);
    const char *fault = nullptr;
    if (kind == DXP_NONE) {
        fault = "kind";
    } else if (text.size() > std::size_t(DXP_MAX_TEXT) || text.find('\0') != std::string_view::npos) {
        fault = "length";
    } else {
        message.kind = kind;
        try {
            read_fields(Reader(text), message);
        } catch (const Fault &f) {
            fault = f.what;
        }
    }
    if (!fault) return true;
    // read_fields may have filled several fields before the fault, so all of them are cleared
    // again.
    message = DxpMessage{};
    if (error) *error = fault;
    return false;
}
