#pragma once
// Names and version text of this build.

inline constexpr const char *PROGRAM_NAME = "Tarnwick International";
inline constexpr const char *SHORT_PROGRAM_NAME = "Tarnwick";
inline constexpr const char *MAKER_NAME = "Quillfen";
inline constexpr const char *VERSION_TEXT = "0.1";
