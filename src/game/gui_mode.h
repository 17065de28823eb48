#pragma once
// The game modes and the adjudication verdicts.

inline constexpr int NORMAL_MODE = 0;
inline constexpr int TWO_PLAYERS_MODE = 1;
inline constexpr int ANALYSIS_MODE = 2;
inline constexpr int ANALYSIS_ALLSCORES_MODE = 3;
inline constexpr int AUTOPLAY_MODE = 4;
inline constexpr int SETUP_MODE = 5;
inline constexpr int DXP_MODE = 6;
inline constexpr int ANALYZE_GAME_MODE = 7;
inline constexpr int ANALYZE_PDN_MODE = 8;
inline constexpr int ANALYZE_GAME_ALLSCORES_MODE = 9;
inline constexpr int ANALYZE_PDN_ALLSCORES_MODE = 10;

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
