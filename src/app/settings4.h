#pragma once
// The fourth settings record: the evaluation the engine searches with.
// Stored as a file "settings4" beside the others, 64 little-endian bytes
// whose first word is a CRC-32 check word like theirs; a missing or altered
// record gives its defaults and leaves the other records alone.

#include <cstddef>
#include <cstdint>
#include <string>

inline constexpr std::size_t SETTINGS4_SIZE = 64;

// What the engine evaluates positions with.
enum class EvaluationKind : std::uint8_t {
    pattern = 0,  // the pattern weights of the weights file
    network = 1,  // the network of the network file
};

struct Settings4 {
    EvaluationKind evaluation = EvaluationKind::pattern;

    friend bool operator==(const Settings4 &, const Settings4 &) = default;
};

std::string encode_settings4(const Settings4 &s);
// False (and `out` untouched) when the bytes are not a sealed record of 64
// bytes or name no known evaluation.
bool decode_settings4(const std::string &bytes, Settings4 &out);

// The evaluation the programs start with: the environment's TARNWICK_EVAL
// ("pattern" or "network") when it is set to one of them, else the stored
// record's choice.
EvaluationKind starting_evaluation(const Settings4 &stored);
