// Network files: written and read back whole, of every size; refused with
// one reason when short, damaged, of another version, architecture or
// sizes, or not one at all.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>
#include <zlib.h>

#include "eval_test_support.h"
#include "eval/network_file.h"
#include "eval/network_init.h"

namespace {

// Sizes are compared along with all the weights and biases, so two networks match only when both
// shape and contents do.
bool same_network(const Network &a, const Network &b) {
    return a.size == b.size && a.input_bias == b.input_bias && a.input_weights == b.input_weights && a.hidden_bias == b.hidden_bias &&
           a.hidden_weights == b.hidden_weights && a.output_bias == b.output_bias && a.output_weights == b.output_weights;
}

// Stores v lowest byte first whatever the host's byte order: 3 becomes 03 00 00 00. The four bytes
// from `at` must already exist, since nothing here grows the vector.
void put_u32(std::vector<unsigned char> &bytes, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<unsigned char>(v >> (8 * i));
}

// The inverse of put_u32. Each byte is widened to 32 unsigned bits before the shift, because a
// byte of 0x80 or more shifted by 24 as a plain int would run into the sign bit.
std::uint32_t get_u32(const std::vector<unsigned char> &bytes, std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(bytes[at + i]) << (8 * i);
    return v;
}

// The first sizes are written as version 1, as before sizes could change;
// every other allowed size as version 2 with its sizes in the header.
TEST(NetworkFile, WrittenNetworkReadsBackTheSameAtEverySize) {
    ScratchFolder folder;
    struct Case {
        NetworkSize size;
        std::uint32_t version;
    };
    const Case cases[] = {{{256, 32}, 1}, {{256, 16}, 2}, {{128, 16}, 2}, {{64, 8}, 2}, {{32, 32}, 2}, {{32, 8}, 2}};
    for (const Case &c : cases) {
        const std::string text = network_size_text(c.size);
        const Network net = random_network(17, c.size);
        // Every case writes to this same path, so a write has to replace the earlier file whole;
        // bytes left over from a larger network would break the size check below.
        const std::string path = folder.path("net.twn").string();
        ASSERT_TRUE(write_network(path, net)) << text;
        Network back;
        std::string reason;
        ASSERT_TRUE(read_network(path, back, reason)) << text << ": " << reason;
        EXPECT_TRUE(same_network(net, back)) << text;
        EXPECT_EQ(std::filesystem::file_size(path), network_file_size(c.size)) << text;
        const std::vector<unsigned char> bytes = network_to_bytes(net);
        // The header fields used in these tests are 32-bit numbers: version at byte 8, inputs at
        // 12, width at 16, hidden units at 20 and buckets at 24.
        EXPECT_EQ(get_u32(bytes, 8), c.version) << text;
        EXPECT_EQ(get_u32(bytes, 16), static_cast<std::uint32_t>(c.size.width)) << text;
        EXPECT_EQ(get_u32(bytes, 20), static_cast<std::uint32_t>(c.size.hidden)) << text;
    }
}

// A version 2 file of the first sizes (no program of ours writes one) reads too.
TEST(NetworkFile, ReadsTheFirstSizesInVersionTwo) {
    std::vector<unsigned char> bytes = network_to_bytes(random_network(2));
    put_u32(bytes, 8, 2);
    // The last four bytes hold the CRC-32 of everything before them. It must be computed after the
    // version is changed, or the image would be refused as damaged.
    put_u32(bytes, bytes.size() - 4, static_cast<std::uint32_t>(crc32(0, bytes.data(), static_cast<uInt>(bytes.size() - 4))));
    Network net;
    std::string reason;
    ASSERT_TRUE(network_from_bytes(bytes, net, reason)) << reason;
    EXPECT_TRUE(same_network(net, random_network(2)));
}

TEST(NetworkFile, RandomNetworksFollowTheirSeed) {
    EXPECT_EQ(network_to_bytes(random_network(5)), network_to_bytes(random_network(5)));
    EXPECT_NE(network_to_bytes(random_network(5)), network_to_bytes(random_network(6)));
}

TEST(NetworkFile, RefusesBadImagesWithOneReason) {
    const std::vector<unsigned char> good = network_to_bytes(random_network(3));
    struct Case {
        const char *name;
        std::vector<unsigned char> bytes;
        // A piece of text the reported reason must contain, not the whole message.
        const char *reason;
    };
    std::vector<Case> cases;
    cases.push_back({"empty", {}, "too short"});
    // Twenty bytes end just before the hidden size, so the header cannot be read whole.
    cases.push_back({"header cut", std::vector<unsigned char>(good.begin(), good.begin() + 20), "too short"});
    cases.push_back({"body cut", std::vector<unsigned char>(good.begin(), good.end() - 1000), "has "});
    std::vector<unsigned char> longer = good;
    longer.push_back(0);
    cases.push_back({"one byte more", longer, "has "});
    std::vector<unsigned char> magic = good;
    magic[0] = 'X';
    cases.push_back({"magic", magic, "not a network file"});
    std::vector<unsigned char> version = good;
    // The checksum is left stale here and in the header changes below, so these cases also require
    // that the header is judged before the checksum.
    put_u32(version, 8, 3);
    cases.push_back({"version", version, "version 3"});
    std::vector<unsigned char> width = good;
    // A width of 128 is allowed in version 2, but version 1 stands for 256 by 32 alone.
    put_u32(width, 16, 128);
    cases.push_back({"other sizes in version 1", width, "architecture 200-128-32-4"});
    const std::vector<unsigned char> sized = network_to_bytes(random_network(3, {64, 16}));
    // Each call starts from a fresh copy of the 64 by 16 image, so a case differs from a good file
    // in one field only.
    const auto header_changed = [&](std::size_t at, std::uint32_t v) {
        std::vector<unsigned char> b = sized;
        put_u32(b, at, v);
        return b;
    };
    cases.push_back({"width not allowed", header_changed(16, 48), "architecture 200-48-16-4"});
    cases.push_back({"hidden not allowed", header_changed(20, 12), "architecture 200-64-12-4"});
    // The width must be reported as unsigned; read as a signed number it would appear as -1.
    cases.push_back({"width beyond any", header_changed(16, 0xFFFFFFFF), "architecture 200-4294967295-16-4"});
    cases.push_back({"other inputs", header_changed(12, 100), "architecture 100-64-16-4"});
    cases.push_back({"other buckets", header_changed(24, 8), "architecture 200-64-16-8"});
    // The sizes name a larger file than the one there.
    cases.push_back({"sizes of another file", header_changed(16, 128), "has "});
    cases.push_back({"sized body cut", std::vector<unsigned char>(sized.begin(), sized.end() - 7), "has "});
    std::vector<unsigned char> sized_flip = sized;
    // A flipped bit in the weights leaves header and length correct, so only the checksum can
    // reveal it.
    sized_flip[sized.size() / 3] ^= 0x01;
    cases.push_back({"sized flipped bit", sized_flip, "damaged"});
    std::vector<unsigned char> flipped = good;
    flipped[good.size() / 2] ^= 0x10;
    cases.push_back({"flipped weight bit", flipped, "damaged"});
    std::vector<unsigned char> crc = good;
    // Here the contents are intact and the stored checksum itself is wrong.
    crc[network_file_size() - 1] ^= 1;
    cases.push_back({"checksum", crc, "damaged"});
    for (const Case &c : cases) {
        // The target starts with a different seed from the images, so even a partly loaded network
        // would show in the comparison after the refusal.
        Network net = random_network(8);
        const std::vector<unsigned char> before = network_to_bytes(net);
        std::string reason;
        EXPECT_FALSE(network_from_bytes(c.bytes, net, reason)) << c.name;
        EXPECT_NE(reason.find(c.reason), std::string::npos) << c.name << ": " << reason;
        EXPECT_EQ(network_to_bytes(net), before) << c.name << ": a refused file changed the network";
    }
}

TEST(NetworkFile, RefusesWhatIsNoReadableFile) {
    ScratchFolder folder;
    Network net;
    std::string reason;
    EXPECT_FALSE(read_network(folder.path("missing.twn").string(), net, reason));
    EXPECT_FALSE(reason.empty());
    EXPECT_FALSE(read_network(folder.path("").string(), net, reason));  // the folder itself
    const std::string big = folder.path("big.twn").string();
    // The temporary stream closes at the end of this statement, so the bytes are on file before
    // the read. The contents are no network either, yet the reason must be the size, which
    // therefore has to be tested before the contents are judged.
    std::ofstream(big, std::ios::binary) << std::string(network_file_size() + 100, 'x');
    EXPECT_FALSE(read_network(big, net, reason));
    EXPECT_NE(reason.find("larger"), std::string::npos) << reason;
}

}  // namespace
