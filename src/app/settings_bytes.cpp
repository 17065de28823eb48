// Byte layouts of the settings records.

#include "app/record_bytes.h"
#include "app/settings.h"
#include "app/window_record_bytes.h"

// A window takes 20 bytes: the shown flag, three zeros that bring x to a multiple of four, then
// four 32-bit numbers. The first and third settings records both use this layout, so a change here
// alters both and must be mirrored in get_window.
void put_window(RecordWriter &w, const WindowRecord &r) {
    w.u8(r.shown);
    w.zeros(3);
    w.i32(r.x);
    w.i32(r.y);
    w.i32(r.width);
    w.i32(r.height);
}

// Consumes exactly the 20 bytes that put_window wrote; the three padding bytes are passed over
// unread.
WindowRecord get_window(RecordReader &r) {
    WindowRecord window;
    window.shown = r.u8();
    r.skip(3);
    window.x = r.i32();
    window.y = r.i32();
    window.width = r.i32();
    window.height = r.i32();
    return window;
}

namespace {

// Covers bytes 4 to 119, right after the check word. Values go out in call order with no names or
// tags, so get_play_fields has to read them in the same order and widths.
void put_play_fields(RecordWriter &w, const Settings &s) {
    w.i32(s.game_clock_mode);
    w.i32(s.time_command);
    // Fills bytes 12 to 15, so that seconds_per_move starts at byte 16, a multiple of eight.
    w.zeros(4);
    w.f64(s.seconds_per_move);
    w.f64(s.clock_minutes);
    w.i32(s.clock_moves);
    w.i32(s.operator_seconds);
    w.i32(s.invert_board);
    w.u8(s.save_on_exit);
    w.u8(s.square_numbers);
    w.u8(s.match_start_positions);
    w.zeros(1);
    w.i32(s.square_size);
    w.i32(s.book_mode);
    w.i32(s.search_threads);
    w.i32(s.pondering);
    w.i32(s.sound);
    w.text(s.dxp_host, TEXT_HOST_SIZE);
}

// No range is checked here; load_settings_from calls check_settings for that.
void get_play_fields(RecordReader &r, Settings &s) {
    s.game_clock_mode = r.i32();
    s.time_command = r.i32();
    r.skip(4);
    s.seconds_per_move = r.f64();
    s.clock_minutes = r.f64();
    s.clock_moves = r.i32();
    s.operator_seconds = r.i32();
    s.invert_board = r.i32();
    s.save_on_exit = r.u8();
    s.square_numbers = r.u8();
    s.match_start_positions = r.u8();
    r.skip(1);
    s.square_size = r.i32();
    s.book_mode = r.i32();
    s.search_threads = r.i32();
    s.pondering = r.i32();
    s.sound = r.i32();
    r.text(s.dxp_host, TEXT_HOST_SIZE);
}

// Covers bytes 120 to 667: seven numbers and two 260-byte paths. wld_reserved is carried along so
// that a loaded value is written back unchanged.
void put_database_fields(RecordWriter &w, const Settings &s) {
    w.i32(s.hash_mb);
    w.i32(s.wld_enable);
    w.i32(s.wld_parallel_init);
    w.i32(s.wld_max_pieces);
    w.i32(s.wld_reserved);
    w.i32(s.wld_cache_mb);
    w.text(s.wld_directory, TEXT_PATH_SIZE);
    w.i32(s.aux_enable);
    w.text(s.aux_directory, TEXT_PATH_SIZE);
}

void get_database_fields(RecordReader &r, Settings &s) {
    s.hash_mb = r.i32();
    s.wld_enable = r.i32();
    s.wld_parallel_init = r.i32();
    s.wld_max_pieces = r.i32();
    s.wld_reserved = r.i32();
    s.wld_cache_mb = r.i32();
    r.text(s.wld_directory, TEXT_PATH_SIZE);
    s.aux_enable = r.i32();
    r.text(s.aux_directory, TEXT_PATH_SIZE);
}

// Covers bytes 668 to 831 and so completes SETTINGS_SIZE: 20 for the frame, 5 * 20 for the
// windows, 32 for the font face and 12 for the rest.
void put_window_fields(RecordWriter &w, const Settings &s) {
    w.i32(s.frame_window.always_one);
    w.i32(s.frame_window.x);
    w.i32(s.frame_window.y);
    w.i32(s.frame_window.width);
    w.i32(s.frame_window.height);
    // The order of this list is part of the stored layout and must match the one in
    // get_window_fields; swapping two entries in one of them would exchange their placements on
    // load.
    for (const WindowRecord *r : {&s.clock_window, &s.game_window, &s.status_window, &s.ponder_window,
                                  &s.dxp_window})
        put_window(w, *r);
    w.text(s.font_face, TEXT_FONT_FACE_SIZE);
    w.f32(s.font_points);
    w.u8(s.font_bold);
    w.u8(s.font_italic);
    w.zeros(2);
    w.i32(s.background);
}

void get_window_fields(RecordReader &r, Settings &s) {
    s.frame_window.always_one = r.i32();
    s.frame_window.x = r.i32();
    s.frame_window.y = r.i32();
    s.frame_window.width = r.i32();
    s.frame_window.height = r.i32();
    for (WindowRecord *w : {&s.clock_window, &s.game_window, &s.status_window, &s.ponder_window, &s.dxp_window})
        *w = get_window(r);
    r.text(s.font_face, TEXT_FONT_FACE_SIZE);
    s.font_points = r.f32();
    s.font_bold = r.u8();
    s.font_italic = r.u8();
    r.skip(2);
    s.background = r.i32();
}

}  // namespace

std::string encode_settings(const Settings &s) {
    RecordWriter w;
    w.u32(0);  // check word, filled in by seal_record
    put_play_fields(w, s);
    put_database_fields(w, s);
    put_window_fields(w, s);
    // Sealing needs a copy because bytes() gives const access, and it comes last because the CRC
    // covers the fields.
    std::string bytes = w.bytes();
    seal_record(bytes);
    return bytes;
}

bool decode_settings(const std::string &bytes, Settings &out) {
    if (!record_is_sealed(bytes, SETTINGS_SIZE)) return false;
    RecordReader r(bytes);
    r.skip(4);
    // Fields are read into a local, so `out` changes only after all of them have been read.
    Settings s;
    get_play_fields(r, s);
    get_database_fields(r, s);
    get_window_fields(r, s);
    out = s;
    return true;
}

// The language is at byte 4, the repeat count at 8, the path at 12 to 271, the two flags at 272
// and 273, and the doubles at 280 and 288, 296 bytes in all. The six zeros align the doubles to
// eight.
std::string encode_settings2(const Settings2 &s) {
    RecordWriter w;
    w.u32(0);
    w.i32(s.language);
    w.i32(s.match_repeat_count);
    w.text(s.start_positions_file, TEXT_PATH_SIZE);
    w.u8(s.increment_mode);
    w.u8(s.match_incremental_time);
    w.zeros(6);
    w.f64(s.initial_seconds);
    w.f64(s.increment_seconds);
    std::string bytes = w.bytes();
    seal_record(bytes);
    return bytes;
}

bool decode_settings2(const std::string &bytes, Settings2 &out) {
    // With the length confirmed first, the reads below stay within the 296 bytes.
    if (!record_is_sealed(bytes, SETTINGS2_SIZE)) return false;
    RecordReader r(bytes);
    r.skip(4);
    Settings2 s;
    s.language = r.i32();
    s.match_repeat_count = r.i32();
    r.text(s.start_positions_file, TEXT_PATH_SIZE);
    s.increment_mode = r.u8();
    s.match_incremental_time = r.u8();
    r.skip(6);
    s.initial_seconds = r.f64();
    s.increment_seconds = r.f64();
    out = s;
    return true;
}
