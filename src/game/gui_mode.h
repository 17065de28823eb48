#pragma once
// The game modes and the adjudication verdicts.

// The values are stored in the settings and compared with numbers read
// from them, so the enumeration converts to int.
enum GameMode : int {
    NORMAL_MODE = 0,
    TWO_PLAYERS_MODE = 1,
    ANALYSIS_MODE = 2,
    ANALYSIS_ALLSCORES_MODE = 3,
    AUTOPLAY_MODE = 4,
    SETUP_MODE = 5,
    DXP_MODE = 6,
    ANALYZE_GAME_MODE = 7,
    ANALYZE_PDN_MODE = 8,
    ANALYZE_GAME_ALLSCORES_MODE = 9,
    ANALYZE_PDN_ALLSCORES_MODE = 10,
};

// The adjudication of an engine move, from the point of view of the side
// that searched.
inline constexpr int VERDICT_DRAW = 0;
inline constexpr int VERDICT_WIN = 1;
inline constexpr int VERDICT_LOSS = 2;
inline constexpr int VERDICT_PLAY_ON = 3;

inline bool is_analysis_run_mode(int mode) { return mode >= ANALYZE_GAME_MODE && mode <= ANALYZE_PDN_ALLSCORES_MODE; }

// The string id of the mode's name in the status window; 0 for a value that
// is no mode ("Unknown"). `dxp_follower` picks the DamExchange role.
int mode_text_id(int mode, bool dxp_follower);
