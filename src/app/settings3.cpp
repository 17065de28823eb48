/*
 * Packs the third record as check word, 20-byte window, inverted animation byte and zero padding,
 * and unpacks it once the seal matches.
 */
#include "app/settings3.h"

#include "app/window_record_bytes.h"

std::string encode_settings3(const Settings3 &s) {
    RecordWriter w;
    w.u32(0);  // check word, filled in by seal_record
    put_window(w, s.evaluation_window);
    w.u8(s.animate_moves ? 0 : 1);
    // Bytes 25 to 63 become zeros before sealing, because the CRC covers them too.
    w.zeros(SETTINGS3_SIZE - w.bytes().size());
    std::string bytes = w.bytes();
    seal_record(bytes);
    return bytes;
}

bool decode_settings3(const std::string &bytes, Settings3 &out) {
    if (!record_is_sealed(bytes, SETTINGS3_SIZE)) return false;
    RecordReader r(bytes);
    r.skip(4);
    Settings3 s;
    s.evaluation_window = get_window(r);
    s.animate_moves = r.u8() == 0 ? 1 : 0;
    out = s;
    return true;
}
