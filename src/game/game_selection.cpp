/*
 * Makes the one-line texts of the game list and settles which row the closed list leaves chosen.
 */
#include "game/game_selection.h"

std::string game_selection_line(std::string_view game_text) {
    std::size_t start = 0;
    while (start < game_text.size() &&
           (game_text[start] == ' ' || game_text[start] == '\t' || game_text[start] == '\r' || game_text[start] == '\n'))
        ++start;
    std::string line;
    // The limit is tested on the line built so far, so dropped carriage returns do not use it up.
    for (std::size_t i = start; i < game_text.size() && line.size() < GAME_SELECTION_LINE_LENGTH; ++i) {
        const char ch = game_text[i];
        if (ch == '\r') continue;
        line += ch == '\n' ? ' ' : ch;
    }
    // Only a full line can end inside a character. A three-byte character starting at index 217
    // has 2 of its bytes in 219, so the line shrinks to 217; a complete last character stays.
    if (line.size() == GAME_SELECTION_LINE_LENGTH) {
        std::size_t i = line.size();
        while (i > 0 && (static_cast<unsigned char>(line[i - 1]) & 0xC0) == 0x80) --i;
        // i - 1 is the lead byte of the last character (or plain ASCII): drop
        // the character when its continuation bytes were cut.
        if (i > 0 && (static_cast<unsigned char>(line[i - 1]) & 0x80)) {
            const unsigned char lead = static_cast<unsigned char>(line[i - 1]);
            const std::size_t needed = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
            if (line.size() - (i - 1) < needed) line.resize(i - 1);
        }
    }
    return line;
}

int finish_game_selection(GameSelection &selection, bool accepted, int selected_row, int row_count) {
    if (!accepted || selected_row < 0 || selected_row >= row_count) {
        selection.last = -1;
        return -1;
    }
    selection.last = selected_row;
    return selected_row;
}
