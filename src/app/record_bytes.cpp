/*
 * Turns numbers and text into fixed-width bytes and back, lowest byte first, whatever the
 * machine's own byte order. The wider number types are built on u32, so reader and writer agree on
 * one layout. A finished record is sealed with a CRC in its first word, which is tested before the
 * fields are read.
 */
#include "app/record_bytes.h"

#include <bit>
#include <cstring>
#include <zlib.h>

void RecordWriter::u32(std::uint32_t v) {
    for (int i = 0; i < 4; ++i) u8(static_cast<std::uint8_t>(v >> (8 * i)));
}

void RecordWriter::f32(float v) { u32(std::bit_cast<std::uint32_t>(v)); }

void RecordWriter::f64(double v) {
    const auto bits = std::bit_cast<std::uint64_t>(v);
    u32(static_cast<std::uint32_t>(bits));
    u32(static_cast<std::uint32_t>(bits >> 32));
}

void RecordWriter::text(const char *text, std::size_t size) {
    if (size == 0) return;
    const std::size_t length = text ? strnlen(text, size - 1) : 0;
    bytes_.append(text, length);
    zeros(size - length);
}

std::uint32_t RecordReader::u32() {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(u8()) << (8 * i);
    return v;
}

float RecordReader::f32() { return std::bit_cast<float>(u32()); }

double RecordReader::f64() {
    // Separate statements fix the order of the two reads; the operands of one | could be evaluated
    // in either order.
    const std::uint64_t low = u32();
    const std::uint64_t high = u32();
    return std::bit_cast<double>(low | (high << 32));
}

void RecordReader::text(char *out, std::size_t size) {
    if (size == 0) return;
    const std::string field = bytes_.substr(pos_, size);
    pos_ += size;
    const std::size_t length = strnlen(field.c_str(), size - 1);
    std::memset(out, 0, size);
    std::memcpy(out, field.data(), length);
}

std::uint32_t record_check_word(const std::string &record) {
    std::string copy = record;
    const auto length = static_cast<std::uint32_t>(record.size());
    // A length of 832 (0x340) gives the bytes 40 03 00 00. The old first word never enters the
    // CRC, so the result is the same before and after sealing.
    for (std::size_t i = 0; i < 4 && i < copy.size(); ++i) copy[i] = static_cast<char>(length >> (8 * i));
    uLong crc = crc32(0L, Z_NULL, 0);
    crc = crc32(crc, reinterpret_cast<const Bytef *>(copy.data()), static_cast<uInt>(copy.size()));
    return static_cast<std::uint32_t>(crc);
}

void seal_record(std::string &record) {
    const std::uint32_t check = record_check_word(record);
    for (std::size_t i = 0; i < 4 && i < record.size(); ++i) record[i] = static_cast<char>(check >> (8 * i));
}

bool record_is_sealed(const std::string &record, std::size_t length) {
    if (record.size() != length || length < 4) return false;
    std::uint32_t stored = 0;
    // Going through unsigned char keeps a byte such as 0xF0 from sign-extending into the higher
    // bits.
    for (std::size_t i = 0; i < 4; ++i)
        stored |= static_cast<std::uint32_t>(static_cast<unsigned char>(record[i])) << (8 * i);
    return stored == record_check_word(record);
}
