/*
 * Builds a message by appending its fields to a string that begins with the kind's letter. The
 * helpers force values into their fields by clamping, cutting, padding or replacing instead of
 * refusing them, so only a kind without a letter fails, giving an empty text. Field order and
 * widths are the wire layout and must not change.
 */
#include "dxp/dxp_encode.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace {

// Locale-independent fixed-point text (printf's "%.<precision>f" in the C locale).
std::string fixed_text(double value, int precision) {
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, precision);
    return std::string(buffer, result.ptr);
}

// Exactly `width` digits of the value, clamped to what fits.
void put_number(std::string &out, long value, int width) {
    // The limit is the first number too wide: for width 3 it is 1000, so 7 gives "007", 1200 gives
    // "999" and -5 gives "000".
    long limit = 1;
    for (int i = 0; i < width; ++i) limit *= 10;
    value = std::clamp(value, 0L, limit - 1);
    std::string digits(width, '0');
    for (int i = width - 1; i >= 0; --i, value /= 10) digits[i] = char('0' + value % 10);
    out += digits;
}

char printable(char c) { return c >= 0x20 && c <= 0x7E ? c : '?'; }

// Without `pad` a short text keeps its own length. Replacing unprintable characters also removes
// zero bytes, which would end the message early.
void put_text(std::string &out, const std::string &text, std::size_t width, bool pad) {
    std::string field = text.substr(0, width);
    std::transform(field.begin(), field.end(), field.begin(), printable);
    if (pad) field.resize(width, ' ');
    out += field;
}

void put_colour(std::string &out, char colour) { out += colour == 'Z' ? 'Z' : 'W'; }

// "A" for the initial position, else "B", the colour to move and the board.
void put_start(std::string &out, const DxpMessage &m) {
    if (m.start == 'A') {
        out += 'A';
        return;
    }
    // `start` doubles as the colour to move: 'Z' gives "BZ" and the board, while other values
    // except 'A' give "BW".
    out += 'B';
    put_colour(out, m.start);
    std::string board = m.board.substr(0, DXP_BOARD_LENGTH);
    board.resize(DXP_BOARD_LENGTH, 'e');
    for (char &c : board)
        if (c != 'w' && c != 'W' && c != 'z' && c != 'Z') c = 'e';
    out += board;
}

void put_request_head(std::string &out, const DxpMessage &m) {
    put_number(out, m.version, 2);
    put_text(out, m.name, DXP_NAME_LENGTH, true);
    put_colour(out, m.follower_colour);
}

void put_move(std::string &out, const DxpMessage &m) {
    put_number(out, m.move_time, 4);
    put_number(out, m.origin, 2);
    put_number(out, m.destination, 2);
    // Clamped once for both uses, so the announced count matches the squares that follow. Time 5,
    // 28 to 19 capturing 23 gives "000528190123".
    const int count = std::clamp<int>(m.captured_count, 0, DXP_MAX_CAPTURES);
    put_number(out, count, 2);
    for (int i = 0; i < count; ++i) put_number(out, m.captured[i], 2);
}

}  // namespace

std::string dxp_minutes_field(double minutes) {
    minutes = std::max(minutes, 0.0);
    const double whole = std::floor(minutes);
    std::string field;
    // A fraction under 0.01 counts as whole minutes: 120.004 gives "120". Otherwise one decimal is
    // kept before the cut, so 12.5 ends as "12.".
    if (minutes - whole < 0.01)
        put_number(field, std::lround(whole), 3);
    else
        field = fixed_text(minutes, 1);
    field.resize(3, ' ');  // the next field overwrites anything wider
    return field;
}

std::string dxp_seconds_field(double seconds) {
    seconds = std::max(seconds, 0.0);
    // Each further digit before the point costs one decimal, keeping the text near six characters:
    // 45.25 gets three and becomes "45.250".
    const int precision = seconds >= 10000 ? 0 : seconds >= 1000 ? 1 : seconds >= 100 ? 2 : seconds >= 10 ? 3 : seconds >= 1 ? 4 : 5;
    std::string field = fixed_text(seconds, precision);
    if (field.size() < 6) field.insert(0, 6 - field.size(), ' ');
    // Cuts what is still too long: 0.5 is first "0.50000", then "0.5000", and 9.99999 rounds up to
    // "10.0000" and ends as "10.000".
    field.resize(6);
    return field;
}

std::string dxp_encode_message(const DxpMessage &m) {
    const char letter = dxp_kind_letter(m.kind);
    // Kinds without a letter leave here, so the switch needs no default.
    if (!letter) return {};
    std::string out(1, letter);
    switch (m.kind) {
    case DXP_GAMEREQ:
        put_request_head(out, m);
        out += dxp_minutes_field(m.time);
        put_number(out, m.moves, 3);
        put_start(out, m);
        break;
    case DXP_GAMEREQ_FISCHER:
        put_request_head(out, m);
        out += dxp_seconds_field(m.time);
        out += dxp_seconds_field(m.increment);
        put_start(out, m);
        break;
    case DXP_GAMEACC:
        put_text(out, m.name, DXP_NAME_LENGTH, true);
        put_number(out, m.acceptance_code, 1);
        break;
    case DXP_MOVE:
        put_move(out, m);
        break;
    case DXP_GAMEEND:
        put_number(out, m.reason, 1);
        put_number(out, m.stop_code, 1);
        break;
    case DXP_CHAT:
        put_text(out, m.text, DXP_CHAT_LENGTH, false);
        break;
    case DXP_BACKREQ:
        put_number(out, m.move_number, 3);
        put_colour(out, m.colour);
        break;
    case DXP_BACKACC:
        put_number(out, m.answer, 1);
        break;
    }
    return out;
}
