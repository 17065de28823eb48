/*
 * Cuts header texts to their byte limit, blanks a header, formats the local date and maps a result
 * to its string id.
 */
#include "game/game_info.h"

#include <cstdio>
#include <ctime>

std::string game_info_text(const std::string &text) {
    // The limit counts bytes, not characters. Only longer texts get past this line, so
    // text[length] below exists and is the first byte dropped.
    if (text.size() <= GAME_INFO_TEXT_MAX) return text;
    // Never keep the first bytes of a UTF-8 character without its last ones.
    std::size_t length = GAME_INFO_TEXT_MAX;
    while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80) --length;
    return text.substr(0, length);
}

void clear_game_info(GameInfo &info) { info = GameInfo{}; }

std::string today_text() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::snprintf(text, sizeof text, "%d.%02d.%02d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
    return text;
}

int result_text_id(int result) {
    switch (result) {
    case RESULT_WHITE_WIN: return 183;
    case RESULT_BLACK_WIN: return 184;
    case RESULT_DRAW: return 185;
    default: return 186;
    }
}
