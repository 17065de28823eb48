#pragma once
// The two persistent settings records. Stored as fixed little-endian layouts
// of 832 and 296 bytes whose first word is a CRC-32 check word.

#include <cstdint>
#include <string>

#include "app/command_ids.h"

inline constexpr std::size_t SETTINGS_SIZE = 832;
inline constexpr std::size_t SETTINGS2_SIZE = 296;

// The system's default window position.
inline constexpr std::int32_t DEFAULT_WINDOW_POSITION = INT32_MIN;

inline constexpr int TEXT_HOST_SIZE = 52;
inline constexpr int TEXT_PATH_SIZE = 260;
inline constexpr int TEXT_FONT_FACE_SIZE = 32;

struct FrameRecord {
    std::int32_t always_one = 1;
    std::int32_t x = DEFAULT_WINDOW_POSITION;
    std::int32_t y = DEFAULT_WINDOW_POSITION;
    std::int32_t width = 622;
    std::int32_t height = 552;

    friend bool operator==(const FrameRecord &, const FrameRecord &) = default;
};

// An information window's placement, relative to the MDI client area.
struct WindowRecord {
    std::uint8_t shown = 0;
    std::int32_t x = 1;
    std::int32_t y = 1;
    std::int32_t width = 0;
    std::int32_t height = 0;

    friend bool operator==(const WindowRecord &, const WindowRecord &) = default;
};

struct Settings {
    std::int32_t game_clock_mode = 0;  // 1 when the time command is "Game clock..."
    std::int32_t time_command = CMD_TIME_3_SEC;
    double seconds_per_move = 3.0;
    double clock_minutes = 7.0;
    std::int32_t clock_moves = 90;
    std::int32_t operator_seconds = 0;
    std::int32_t invert_board = 0;
    std::uint8_t save_on_exit = 1;
    std::uint8_t square_numbers = 1;
    std::uint8_t match_start_positions = 0;  // 0 two-move, 1 three-move ballots, 2 PDN file
    std::int32_t square_size = 44;
    std::int32_t book_mode = 3;  // 3 best, 2 good, 1 all kinds of moves, 0 off
    std::int32_t search_threads = 1;
    std::int32_t pondering = 0;
    std::int32_t sound = 0;
    char dxp_host[TEXT_HOST_SIZE] = "127.0.0.1";
    std::int32_t hash_mb = 32;
    std::int32_t wld_enable = 1;
    std::int32_t wld_parallel_init = 1;
    std::int32_t wld_max_pieces = -1;  // -1: no limit
    std::int32_t wld_reserved = -1;
    std::int32_t wld_cache_mb = 290;
    char wld_directory[TEXT_PATH_SIZE] = "";
    std::int32_t aux_enable = 0;
    char aux_directory[TEXT_PATH_SIZE] = "";
    FrameRecord frame_window;
    WindowRecord clock_window{0, 1, 1, 150, 70};
    WindowRecord game_window{1, 1, 1, 150, 368};
    WindowRecord status_window{1, 1, 1, 150, 73};
    WindowRecord ponder_window{0, 1, 1, 446, 95};
    WindowRecord dxp_window{0, 1, 1, 446, 128};
    char font_face[TEXT_FONT_FACE_SIZE] = "MS Shell Dlg";
    float font_points = 9.0f;
    std::uint8_t font_bold = 0;
    std::uint8_t font_italic = 0;
    std::int32_t background = 1;  // 0 white, 1 dialog colour

    friend bool operator==(const Settings &, const Settings &) = default;
};

struct Settings2 {
    std::int32_t language = CMD_LANGUAGE_ENGLISH;
    std::int32_t match_repeat_count = 1;
    char start_positions_file[TEXT_PATH_SIZE] = "";
    std::uint8_t increment_mode = 0;
    std::uint8_t match_incremental_time = 0;
    double initial_seconds = 1.0;
    double increment_seconds = 0.1;

    friend bool operator==(const Settings2 &, const Settings2 &) = default;
};

// Copies at most size - 1 characters of `text` into a text field and
// terminates it.
template <std::size_t N>
void set_text_field(char (&field)[N], const std::string &text) {
    const std::size_t length = text.size() < N - 1 ? text.size() : N - 1;
    text.copy(field, length);
    for (std::size_t i = length; i < N; ++i) field[i] = '\0';
}

// The stored bytes of a record, check word included.
std::string encode_settings(const Settings &s);
std::string encode_settings2(const Settings2 &s);
// False (and `out` untouched) when the bytes are not a record of the right
// length with a matching check word. Text fields come back terminated.
bool decode_settings(const std::string &bytes, Settings &out);
bool decode_settings2(const std::string &bytes, Settings2 &out);
