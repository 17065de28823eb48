/*
 * Stores the evaluation choice as one byte in a sealed 64-byte record, and lets an environment
 * variable override it at start-up without changing the record.
 */
#include "app/settings4.h"

#include "app/window_record_bytes.h"

#include <cstdlib>
#include <cstring>

std::string encode_settings4(const Settings4 &s) {
    RecordWriter w;
    w.u32(0);  // check word, filled in by seal_record
    w.u8(static_cast<std::uint8_t>(s.evaluation));
    w.zeros(SETTINGS4_SIZE - w.bytes().size());
    std::string bytes = w.bytes();
    seal_record(bytes);
    return bytes;
}

bool decode_settings4(const std::string &bytes, Settings4 &out) {
    if (!record_is_sealed(bytes, SETTINGS4_SIZE)) return false;
    RecordReader r(bytes);
    r.skip(4);
    const std::uint8_t evaluation = r.u8();
    // Tested before the cast, so a sealed record holding 2 or more is refused and `out` keeps its
    // value.
    if (evaluation > static_cast<std::uint8_t>(EvaluationKind::network)) return false;
    Settings4 s;
    s.evaluation = static_cast<EvaluationKind>(evaluation);
    out = s;
    return true;
}

EvaluationKind starting_evaluation(const Settings4 &stored) {
    const char *chosen = std::getenv("TARNWICK_EVAL");
    // The match is exact and case-sensitive; other text falls through to the stored choice.
    if (chosen && std::strcmp(chosen, "network") == 0) return EvaluationKind::network;
    if (chosen && std::strcmp(chosen, "pattern") == 0) return EvaluationKind::pattern;
    return stored.evaluation;
}
