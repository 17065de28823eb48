/*
 * Maps a game mode to the string id of its name.
 */
#include "game/gui_mode.h"

int mode_text_id(int mode, bool dxp_follower) {
    switch (mode) {
    case NORMAL_MODE: return 194;
    case TWO_PLAYERS_MODE: return 195;
    case ANALYSIS_MODE: return 196;
    case ANALYSIS_ALLSCORES_MODE: return 197;
    case AUTOPLAY_MODE: return 198;
    case SETUP_MODE: return 199;
    case DXP_MODE: return dxp_follower ? 201 : 200;
    case ANALYZE_GAME_MODE: return 202;
    case ANALYZE_PDN_MODE: return 204;
    // The ids do not follow the mode values: mode 8 has 204, mode 9 has 203.
    case ANALYZE_GAME_ALLSCORES_MODE: return 203;
    case ANALYZE_PDN_ALLSCORES_MODE: return 205;
    default: return 0;
    }
}
