#pragma once
// Little-endian field-by-field writing and reading of fixed-layout records.

#include <cstddef>
#include <cstdint>
#include <string>

class RecordWriter {
public:
    void u8(std::uint8_t v) { bytes_ += static_cast<char>(v); }
    void i32(std::int32_t v) { u32(static_cast<std::uint32_t>(v)); }
    void u32(std::uint32_t v);
    void f32(float v);
    void f64(double v);
    void zeros(std::size_t n) { bytes_.append(n, '\0'); }
    // Writes a text field of `size` bytes: at most size - 1 characters of the
    // text, then zeros to the end of the field.
    void text(const char *text, std::size_t size);
    const std::string &bytes() const { return bytes_; }

private:
    std::string bytes_;
};

class RecordReader {
public:
    explicit RecordReader(const std::string &bytes) : bytes_(bytes) {}
    std::uint8_t u8() { return static_cast<std::uint8_t>(bytes_.at(pos_++)); }
    std::int32_t i32() { return static_cast<std::int32_t>(u32()); }
    std::uint32_t u32();
    float f32();
    double f64();
    void skip(std::size_t n) { pos_ += n; }
    // Reads a text field of `size` bytes into `out` (which holds `size`
    // chars): up to the first zero, at most size - 1 characters, always
    // terminated and zero-filled behind the text.
    void text(char *out, std::size_t size);
    std::size_t position() const { return pos_; }

private:
    const std::string &bytes_;
    std::size_t pos_ = 0;
};

// The check word of a record: zlib's CRC-32 of the record with its first four
// bytes replaced by the record's length as a little-endian number.
std::uint32_t record_check_word(const std::string &record);
// Stores the check word in the first four bytes.
void seal_record(std::string &record);
// True when the record is `length` bytes long and its first word is its check word.
bool record_is_sealed(const std::string &record, std::size_t length);
