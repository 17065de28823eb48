/*
 * Words the match score and trims the DamExchange window through the view.
 */
#include "game/dxp_texts.h"

#include <cstdio>

std::string match_title_text(const std::string &ours, const std::string &theirs, int wins, int losses, int draws,
                             int unknowns) {
    char counts[160];
    std::snprintf(counts, sizeof counts, ":  %d wins, %d losses, %d draws, %d unknowns", wins, losses, draws, unknowns);
    return ours + " vs " + theirs + counts;
}

void shorten_dxp_window(GuiView &view) {
    const std::size_t length = view.dxp_length();
    // At 15001 characters the first 13501 give way to one space, which leaves 1501.
    if (length > DXP_WINDOW_LIMIT) view.dxp_replace_head(length - DXP_WINDOW_KEEP, " ");
}
