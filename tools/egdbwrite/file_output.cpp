/*
 * Writes a whole buffer to disk through a temporary file beside the target, so that readers never
 * find a half-written file under the final name, and computes checksums of buffers in memory.
 */
#include "egdbwrite/file_output.h"

#include <zlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

bool write_whole_file(const std::string &path, const void *bytes, std::size_t size, std::string &error) {
    const std::string part = path + ".part";
    std::error_code ec;
    {
        std::ofstream f(part, std::ios::binary | std::ios::trunc);
        f.write(static_cast<const char *>(bytes), static_cast<std::streamsize>(size));
        // Closing flushes the last buffered bytes, so the test below also catches a disk that
        // fills up at the very end.
        f.close();
        if (!f) {
            std::filesystem::remove(part, ec);  // a cut-off file could be large: leave nothing behind
            return error = "cannot write " + part, false;
        }
    }
    std::filesystem::rename(part, path, ec);
    if (ec) {
        error = "cannot rename " + part + ": " + ec.message();
        std::filesystem::remove(part, ec);
        return false;
    }
    return true;
}

std::uint32_t crc_of_bytes(const void *bytes, std::size_t size) {
    uLong crc = crc32(0L, Z_NULL, 0);
    const auto *p = static_cast<const Bytef *>(bytes);
    for (std::size_t done = 0; done < size;) {
        // zlib takes a 32-bit length, so larger buffers go in pieces: 2.5 GiB takes calls of 2^30,
        // 2^30 and 2^29 bytes.
        const auto chunk = static_cast<uInt>(std::min<std::size_t>(size - done, 1u << 30));
        crc = crc32(crc, p + done, chunk);
        done += chunk;
    }
    return static_cast<std::uint32_t>(crc);
}
