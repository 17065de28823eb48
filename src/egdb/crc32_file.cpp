/*
 * Feeds a stream through zlib's running CRC chunk by chunk, so memory use stays at one buffer
 * whatever the file's size.
 */
#include "egdb/crc32_file.h"

#include <zlib.h>

std::uint32_t crc32_file(std::FILE *f, const std::atomic<int> *abort) {
    constexpr std::size_t CHUNK = 16384;
    unsigned char buffer[CHUNK];
    uLong crc = crc32(0L, Z_NULL, 0);
    for (;;) {
        if (abort && abort->load(std::memory_order_relaxed) != 0) return 0;
        const std::size_t n = std::fread(buffer, 1, CHUNK, f);
        if (n == 0) break;
        crc = crc32(crc, buffer, static_cast<uInt>(n));
        // 20000 bytes arrive as 16384 and 3616, and the short chunk ends the loop without another
        // read.
        if (n < CHUNK) break;
    }
    return static_cast<std::uint32_t>(crc);
}
