/*
 * Turns training records into a fixed little-endian byte image and back, and moves such images to
 * and from disk. Writing builds the whole image in memory and hands it to write_file_whole;
 * reading fetches the whole file and then checks and decodes it record by record.
 * append_record_bytes and records_from_bytes must agree on the order and width of the fields.
 */
#include "training/training_data.h"

#include <cstdio>
#include <cstring>
#include <iterator>
#include <unistd.h>

#include "platform/regular_file.h"

namespace {

// Shifting takes the low byte first whatever the machine's own byte order: 0x1234 in two bytes
// becomes 34 12.
void put(std::vector<unsigned char> &out, std::uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<unsigned char>(v >> (8 * i)));
}

std::uint64_t get(const unsigned char *p, int bytes) {
    std::uint64_t v = 0;
    // The cast must come before the shift, as a byte would otherwise be widened only to int, too
    // narrow for shifts up to 56.
    for (int i = 0; i < bytes; ++i) v |= static_cast<std::uint64_t>(p[i]) << (8 * i);
    return v;
}

int clamp_score(int s) { return s > 32767 ? 32767 : s < -32768 ? -32768 : s; }

}  // namespace

void append_record_bytes(const TrainingRecord &r, std::vector<unsigned char> &out) {
    // The widths add up to TRAINING_RECORD_BYTES: 3 * 8 + 1 + 1 + 2 + 2 = 30. A change here needs
    // the same change in the offsets of records_from_bytes.
    put(out, r.position.black, 8);
    put(out, r.position.white, 8);
    put(out, r.position.kings, 8);
    put(out, static_cast<std::uint64_t>(r.side), 1);
    put(out, static_cast<std::uint64_t>(r.result), 1);
    // A score of 40000 is stored as 32767 rather than wrapping to a negative number.
    put(out, static_cast<std::uint16_t>(static_cast<std::int16_t>(clamp_score(r.score))), 2);
    // Only the low 16 bits are kept, so game 65537 reads back as 1.
    put(out, static_cast<std::uint16_t>(r.game), 2);
}

std::vector<unsigned char> training_file_bytes(const std::vector<TrainingRecord> &records) {
    std::vector<unsigned char> out(TRAINING_MAGIC, TRAINING_MAGIC + 8);
    out.reserve(8 + records.size() * TRAINING_RECORD_BYTES);
    for (const TrainingRecord &r : records) append_record_bytes(r, out);
    return out;
}

// Records are added to what the vector already holds. A bad record ends the reading with false,
// but those decoded before it remain in the vector.
bool records_from_bytes(const std::vector<unsigned char> &bytes, std::vector<TrainingRecord> &records) {
    if (bytes.size() < 8 || std::memcmp(bytes.data(), TRAINING_MAGIC, 8) != 0) return false;
    // The size test above must come first, as the unsigned subtraction would wrap for fewer than 8
    // bytes.
    if ((bytes.size() - 8) % TRAINING_RECORD_BYTES != 0) return false;
    for (std::size_t at = 8; at < bytes.size(); at += TRAINING_RECORD_BYTES) {
        const unsigned char *p = bytes.data() + at;
        TrainingRecord r;
        r.position.black = get(p, 8);
        r.position.white = get(p + 8, 8);
        r.position.kings = get(p + 16, 8);
        r.side = p[24];
        r.result = p[25];
        // The cast through int16 brings the sign back: the stored 0xFFFE becomes -2.
        r.score = static_cast<std::int16_t>(get(p + 26, 2));
        r.game = static_cast<int>(get(p + 28, 2));
        if (r.side > 1 || r.result > 2 || !is_legal_position(r.position)) return false;
        records.push_back(r);
    }
    return true;
}

int write_file_whole(const std::string &path, const std::vector<unsigned char> &bytes) {
    // Written beside the file and renamed when whole: a failed write leaves
    // an older file as it was and no part of the new one.
    const std::string part = path + ".part";
    std::FILE *f = std::fopen(part.c_str(), "wb");
    if (!f) return 1;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // Buffered bytes may reach the disk only at the close, so its failure counts as a failed
    // write.
    const bool closed = std::fclose(f) == 0;
    if (written && closed && std::rename(part.c_str(), path.c_str()) == 0) return 0;
    std::remove(part.c_str());
    return 1;
}

int read_file_bytes(const std::string &path, std::vector<unsigned char> &bytes, std::string &why) {
    std::string data;
    std::uint64_t size = 0;
    const int fd = open_regular_file(path, why, &size);
    if (fd < 0) return 1;
    // Fewer bytes than the size found at opening count as a failure, so a partial read is not
    // passed on.
    const bool ok = read_some(fd, static_cast<std::size_t>(size), data) && data.size() == size;
    ::close(fd);
    if (!ok) return why = "cannot be read", 1;
    bytes.assign(data.begin(), data.end());
    return 0;
}

int write_training_file(const std::string &path, const std::vector<TrainingRecord> &records) {
    return write_file_whole(path, training_file_bytes(records));
}

int read_training_file(const std::string &path, std::vector<TrainingRecord> &records, std::string *why) {
    std::string reason;
    std::vector<unsigned char> bytes;
    bool ok = read_file_bytes(path, bytes, reason) == 0;
    if (ok) {
        // This reason covers a wrong magic, a partial record and a record with values out of range
        // alike.
        ok = records_from_bytes(bytes, records);
        if (!ok) reason = "not a training file";
    }
    if (!ok && why) *why = reason;
    return ok ? 0 : 1;
}
