#pragma once
// The listener's texts (string ids 135 to 137), kept here until the built-in
// string table can be looked up.

inline constexpr const char *DXP_TEXT_LISTENING = "Listening for Dxp connections";  // 135
inline constexpr const char *DXP_TEXT_CONNECTION_ESTABLISHED = "Connection established";  // 136
inline constexpr const char *DXP_TEXT_LISTENING_TERMINATED = "Listening terminated";  // 137
