/*
 * Pins down the stored bytes of the four settings records and the way decoding refuses damaged
 * ones. The encoded bytes are read at fixed offsets by small helpers instead of the decoder, so a
 * layout slip shared by encoder and decoder still shows. The first four bytes of a record hold a
 * check word: the zlib CRC-32 of the record taken while its own length stands in that place. Tests
 * that alter bytes either leave this word stale, to see the record refused, or renew it, to reach
 * the handling of the fields behind it.
 */
#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <zlib.h>

#include "app/record_bytes.h"
#include "app/settings.h"
#include "app/settings3.h"
#include "app/settings4.h"
#include "settings_test_records.h"

namespace {

std::int32_t i32_at(const std::string &b, std::size_t offset) {
    std::uint32_t v = 0;
    // The cast through uint8_t matters where char is signed: a byte such as 0xF6 would otherwise
    // be sign-extended and fill the higher bytes with ones. With it, F6 FF FF FF gives 0xFFFFFFF6,
    // which is -10.
    for (int i = 0; i < 4; ++i) v |= std::uint32_t(std::uint8_t(b[offset + i])) << (8 * i);
    return static_cast<std::int32_t>(v);
}

double f64_at(const std::string &b, std::size_t offset) {
    std::uint64_t v = 0;
    for (int i = 0; i < 8; ++i) v |= std::uint64_t(std::uint8_t(b[offset + i])) << (8 * i);
    double d;
    // Copies the bit pattern; a conversion from the integer would give its numeric value instead.
    std::memcpy(&d, &v, 8);
    return d;
}

// Reads up to the first zero byte, which may lie beyond the field if the field is not terminated;
// the string's own terminator is the last stop.
std::string text_at(const std::string &b, std::size_t offset) { return std::string(b.c_str() + offset); }

// Re-seals bytes that were changed on purpose, so only the change is tested.
std::string resealed(std::string bytes) {
    // Works on the by-value copy, so the caller's bytes keep their old check word.
    seal_record(bytes);
    return bytes;
}

}  // namespace

TEST(SettingsBytes, CheckWordMatchesIndependentlyComputedCrc) {
    // CRC-32 values worked out separately from the documented layouts.
    std::string zeros832(832, '\0'), zeros296(296, '\0');
    // Both inputs are all zeros, yet their words differ, since the length takes part in the sum.
    EXPECT_EQ(record_check_word(zeros832), 0xfc159c58u);
    EXPECT_EQ(record_check_word(zeros296), 0x9b2735fbu);
    EXPECT_EQ(static_cast<std::uint32_t>(i32_at(encode_settings(Settings()), 0)), 0xe9dba9ffu);
    EXPECT_EQ(static_cast<std::uint32_t>(i32_at(encode_settings2(Settings2()), 0)), 0x53b77222u);
}

TEST(SettingsBytes, CheckWordIsZlibCrcWithLengthInFirstWord) {
    const std::string bytes = encode_settings(changed_settings());
    std::string with_length = bytes;
    // 832 is 0x340, so the little-endian length bytes are 0x40, 3, 0, 0. They must replace the
    // stored check word before the CRC is taken, because the word cannot cover itself.
    with_length[0] = char(832 & 0xff), with_length[1] = char(832 >> 8), with_length[2] = 0, with_length[3] = 0;
    const auto crc = crc32(0, reinterpret_cast<const Bytef *>(with_length.data()), with_length.size());
    EXPECT_EQ(static_cast<std::uint32_t>(i32_at(bytes, 0)), static_cast<std::uint32_t>(crc));
}

TEST(SettingsBytes, FieldsSitAtTheirOffsets) {
    const std::string b = encode_settings(changed_settings());
    ASSERT_EQ(b.size(), SETTINGS_SIZE);
    const struct {
        std::size_t offset;
        // The offsets from 692 to 784 belong to five groups of twenty bytes starting at 688, 708,
        // 728, 748 and 768: one flag byte, three bytes of padding, then four words. The last word
        // of a group is thus at its start plus 16, as 704 is for 688.
        std::int32_t value;
    } words[] = {{4, 1},     {8, 40080},   {32, 40},    {36, 2},    {40, 1},      {48, 60},    {52, 1},
                 {56, 8},    {60, 1},      {64, 1},     {120, 512}, {124, 0},     {128, 0},    {132, 7},
                 {136, 5},   {140, 1234},  {404, 1},    {668, 1},   {672, 10},    {676, 20},   {680, 800},
                 {684, 700}, {692, 2},     {704, 71},   {724, 369}, {744, 74},    {764, 96},   {772, -10},
                 {784, 129}, {828, 0}};
    for (const auto &w : words) EXPECT_EQ(i32_at(b, w.offset), w.value) << "offset " << w.offset;
    const struct {
        std::size_t offset;
        int value;
    } flags[] = {{44, 0}, {45, 0}, {46, 2}, {47, 0}, {688, 1}, {708, 0}, {728, 0}, {748, 1}, {768, 1}, {824, 1}, {825, 1}};
    // Compared as unsigned bytes; 44 to 47 are four separate one-byte fields, so a mistake in one
    // would show up as a wrong neighbour if they were read as a word.
    for (const auto &f : flags) EXPECT_EQ(std::uint8_t(b[f.offset]), f.value) << "offset " << f.offset;
    EXPECT_EQ(f64_at(b, 16), 12.5);
    EXPECT_EQ(f64_at(b, 24), 75.25);
    EXPECT_EQ(text_at(b, 68), "engine.example.org");
    EXPECT_EQ(text_at(b, 144), "/srv/db/wld");
    EXPECT_EQ(text_at(b, 408), "/srv/db/mtc");
    EXPECT_EQ(text_at(b, 788), "DejaVu Sans");
    float points;
    std::memcpy(&points, b.data() + 820, 4);
    EXPECT_EQ(points, 10.5f);

    const std::string b2 = encode_settings2(changed_settings2());
    ASSERT_EQ(b2.size(), SETTINGS2_SIZE);
    EXPECT_EQ(i32_at(b2, 4), 40127);
    EXPECT_EQ(i32_at(b2, 8), 3);
    EXPECT_EQ(text_at(b2, 12), "/home/u/openings.pdn");
    EXPECT_EQ(b2[272], 1);
    EXPECT_EQ(b2[273], 1);
    // The two flags end at 273, and the double starts at the next multiple of eight, 280.
    EXPECT_EQ(f64_at(b2, 280), 90.0);
    EXPECT_EQ(f64_at(b2, 288), 0.5);
    // The rest of the path field has to be zero up to its end at 272, so that equal settings give
    // equal bytes and equal check words.
    for (std::size_t i = 12 + std::strlen("/home/u/openings.pdn"); i < 272; ++i) EXPECT_EQ(b2[i], 0) << i;
}

TEST(SettingsBytes, DecodeRestoresEveryField) {
    Settings s;
    ASSERT_TRUE(decode_settings(encode_settings(changed_settings()), s));
    EXPECT_TRUE(s == changed_settings());
    Settings2 s2;
    ASSERT_TRUE(decode_settings2(encode_settings2(changed_settings2()), s2));
    EXPECT_TRUE(s2 == changed_settings2());
}

TEST(SettingsBytes, AnyChangedByteOrWrongLengthIsRejected) {
    const std::string good = encode_settings(changed_settings());
    // Covers both ends of the record: 0 and 1 lie inside the check word itself, 831 is the last
    // byte.
    for (std::size_t offset : {0, 1, 4, 120, 500, 831}) {
        std::string bad = good;
        bad[offset] = char(bad[offset] ^ 0x10);
        Settings out;
        // A marker value that shows whether a refused decode has already written into its output.
        out.hash_mb = 777;
        EXPECT_FALSE(decode_settings(bad, out)) << offset;
        EXPECT_EQ(out.hash_mb, 777) << "left untouched";
    }
    Settings out;
    EXPECT_FALSE(decode_settings(good.substr(0, 831), out));
    EXPECT_FALSE(decode_settings(good + '\0', out));
    EXPECT_FALSE(decode_settings("", out));
    Settings2 out2;
    // This piece has the right length for the second record, so only its check word can give it
    // away.
    EXPECT_FALSE(decode_settings2(good.substr(0, SETTINGS2_SIZE), out2));
}

TEST(SettingsBytes, UnterminatedTextFieldsComeBackTerminated) {
    // A sealed record whose host, directory and file name fill their fields
    // without a terminating zero.
    std::string b = encode_settings(Settings());
    // The host field is the 52 bytes from 68 to 119 and the directory the 260 bytes from 144 to
    // 403. Decoding has to give up the last byte of each for the terminator, leaving 51 and 259
    // characters.
    for (std::size_t i = 68; i < 120; ++i) b[i] = 'h';
    for (std::size_t i = 144; i < 404; ++i) b[i] = 'd';
    Settings s;
    ASSERT_TRUE(decode_settings(resealed(b), s));
    EXPECT_EQ(std::string(s.dxp_host), std::string(TEXT_HOST_SIZE - 1, 'h'));
    EXPECT_EQ(std::string(s.wld_directory), std::string(TEXT_PATH_SIZE - 1, 'd'));
    EXPECT_EQ(s.aux_enable, 0);  // the next field is read from its own offset

    std::string b2 = encode_settings2(Settings2());
    for (std::size_t i = 12; i < 272; ++i) b2[i] = 'p';
    Settings2 s2;
    ASSERT_TRUE(decode_settings2(resealed(b2), s2));
    EXPECT_EQ(std::string(s2.start_positions_file), std::string(TEXT_PATH_SIZE - 1, 'p'));
}

TEST(SettingsBytes, OverlongTextInMemoryIsCutAtItsField) {
    Settings s;
    std::memset(s.font_face, 'f', sizeof s.font_face);  // no terminator
    const std::string b = encode_settings(s);
    ASSERT_EQ(b.size(), SETTINGS_SIZE);
    // The face field has 32 bytes from 788, so 31 letters and a zero fit before the font size at
    // 820.
    EXPECT_EQ(text_at(b, 788), std::string(31, 'f'));
    EXPECT_EQ(i32_at(b, 820), i32_at(encode_settings(Settings()), 820));  // font size untouched
    // set_text_field cuts in the same way: of 80 letters, 51 stay in the 52-byte host field.
    set_text_field(s.dxp_host, std::string(80, 'x'));
    EXPECT_EQ(std::string(s.dxp_host), std::string(51, 'x'));
}

TEST(SettingsBytes, ThirdRecordLayout) {
    Settings3 s;
    s.evaluation_window = WindowRecord{1, -5, 70, 480, 190};
    const std::string b = encode_settings3(s);
    ASSERT_EQ(b.size(), SETTINGS3_SIZE);
    std::string with_length = b;
    // The record is 64 bytes long, 0x40. The count of 4 is needed because the string would
    // otherwise end at the first zero in the literal.
    with_length.replace(0, 4, std::string("\x40\0\0\0", 4));
    EXPECT_EQ(static_cast<std::uint32_t>(i32_at(b, 0)),
              crc32(0, reinterpret_cast<const Bytef *>(with_length.data()), static_cast<uInt>(with_length.size())));
    EXPECT_EQ(b[4], 1);
    EXPECT_EQ(i32_at(b, 8), -5);
    EXPECT_EQ(i32_at(b, 12), 70);
    EXPECT_EQ(i32_at(b, 16), 480);
    EXPECT_EQ(i32_at(b, 20), 190);
    // With default animation the bytes from 24 on are all zero, which is also what keeps byte 24
    // free to carry the switch below.
    EXPECT_EQ(b.find_first_not_of('\0', 24), std::string::npos);
    Settings3 back;
    ASSERT_TRUE(decode_settings3(b, back));
    EXPECT_TRUE(back == s);
    std::string altered = b;
    // Changes the low byte of the width from 0xE0 to 0xE1. 481 would be a believable width, so
    // only the check word can expose it.
    altered[16] = char(altered[16] + 1);
    EXPECT_FALSE(decode_settings3(altered, back));
    EXPECT_FALSE(decode_settings3(b + '\0', back));
    // The animation switch: zero (as in records written before it) animates.
    s.animate_moves = 0;
    const std::string off = encode_settings3(s);
    // The stored byte is the reverse of the field: animate_moves 0 is written as 1, so that a zero
    // byte can mean animation is on.
    EXPECT_EQ(off[24], 1);
    ASSERT_TRUE(decode_settings3(off, back));
    EXPECT_EQ(back.animate_moves, 0);
}

TEST(SettingsBytes, FourthRecordLayout) {
    Settings4 s;
    s.evaluation = EvaluationKind::network;
    const std::string b = encode_settings4(s);
    ASSERT_EQ(b.size(), SETTINGS4_SIZE);
    std::string with_length = b;
    with_length.replace(0, 4, std::string("\x40\0\0\0", 4));
    EXPECT_EQ(static_cast<std::uint32_t>(i32_at(b, 0)),
              crc32(0, reinterpret_cast<const Bytef *>(with_length.data()), static_cast<uInt>(with_length.size())));
    EXPECT_EQ(b[4], 1);
    EXPECT_EQ(b.find_first_not_of('\0', 5), std::string::npos);
    Settings4 back;
    ASSERT_TRUE(decode_settings4(b, back));
    EXPECT_TRUE(back == s);
    EXPECT_EQ(encode_settings4(Settings4())[4], 0) << "the pattern evaluation is the default";
    // A sealed record naming an evaluation this program does not know is refused.
    Settings4 unknown;
    std::string future = encode_settings4(unknown);
    // The byte is changed and the record sealed again by hand: the length goes into the first
    // word, the CRC is taken over that, and the result replaces the length. The check word is then
    // right, so a refusal can only come from the value 2.
    future[4] = 2;
    future.replace(0, 4, std::string("\x40\0\0\0", 4));
    const std::uint32_t word = crc32(0, reinterpret_cast<const Bytef *>(future.data()), static_cast<uInt>(future.size()));
    for (int k = 0; k < 4; ++k) future[k] = static_cast<char>(word >> (8 * k));
    back = s;
    EXPECT_FALSE(decode_settings4(future, back));
    EXPECT_TRUE(back == s) << "a refused record leaves the output alone";
    std::string altered = b;
    // Zero is a valid evaluation, the default, so here it is the stale check word that gets the
    // record refused.
    altered[4] = 0;
    EXPECT_FALSE(decode_settings4(altered, back));
    EXPECT_FALSE(decode_settings4(b.substr(0, 63), back));
}
