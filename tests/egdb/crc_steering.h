#pragma once
// Index file texts made to have the CRC-32 the directory detection knows.

#include <cstdint>
#include <string>

// Content whose CRC-32 is `target`: the text and a comment line whose last
// four bytes steer the CRC (none of them a line end).
inline std::string text_with_crc(const std::string &text, std::uint32_t target) {
    std::uint32_t table[256], reverse[256];
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t c = i;
        for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[i] = c;
    }
    for (std::uint32_t i = 0; i < 256; ++i) reverse[table[i] >> 24] = (table[i] << 8) ^ i;
    for (char pad = 'a'; pad <= 'z'; ++pad) {
        const std::string head = text + "#" + pad;
        std::uint32_t forward = 0xFFFFFFFFu;
        for (unsigned char c : head) forward = (forward >> 8) ^ table[(forward ^ c) & 0xFF];
        unsigned char tail[4];
        for (int i = 0; i < 4; ++i) tail[i] = static_cast<unsigned char>(forward >> (8 * i));
        std::uint32_t backward = target ^ 0xFFFFFFFFu;
        for (int i = 0; i < 4; ++i) backward = (backward << 8) ^ reverse[backward >> 24] ^ tail[3 - i];
        std::string out = head;
        for (int i = 0; i < 4; ++i) out += static_cast<char>(backward >> (8 * i));
        if (out.find('\n', head.size()) == std::string::npos) return out;
    }
    return text;
}
