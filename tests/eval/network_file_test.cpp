// Network files: written and read back whole; refused with one reason when
// short, damaged, of another version or architecture, or not one at all.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "eval_test_support.h"
#include "eval/network_file.h"
#include "eval/network_init.h"

namespace {

bool same_network(const Network &a, const Network &b) {
    return a.input_bias == b.input_bias && a.input_weights == b.input_weights && a.hidden_bias == b.hidden_bias &&
           a.hidden_weights == b.hidden_weights && a.output_bias == b.output_bias && a.output_weights == b.output_weights;
}

void put_u32(std::vector<unsigned char> &bytes, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<unsigned char>(v >> (8 * i));
}

TEST(NetworkFile, WrittenNetworkReadsBackTheSame) {
    ScratchFolder folder;
    const Network net = random_network(17);
    const std::string path = folder.path("net.twn").string();
    ASSERT_TRUE(write_network(path, net));
    Network back;
    std::string reason;
    ASSERT_TRUE(read_network(path, back, reason)) << reason;
    EXPECT_TRUE(same_network(net, back));
    EXPECT_EQ(std::filesystem::file_size(path), network_file_size());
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
        const char *reason;
    };
    std::vector<Case> cases;
    cases.push_back({"empty", {}, "too short"});
    cases.push_back({"header cut", std::vector<unsigned char>(good.begin(), good.begin() + 20), "too short"});
    cases.push_back({"body cut", std::vector<unsigned char>(good.begin(), good.end() - 1000), "has "});
    std::vector<unsigned char> longer = good;
    longer.push_back(0);
    cases.push_back({"one byte more", longer, "has "});
    std::vector<unsigned char> magic = good;
    magic[0] = 'X';
    cases.push_back({"magic", magic, "not a network file"});
    std::vector<unsigned char> version = good;
    put_u32(version, 8, 2);
    cases.push_back({"version", version, "version 2"});
    std::vector<unsigned char> width = good;
    put_u32(width, 16, 128);
    cases.push_back({"width", width, "architecture 200-128-32-4"});
    std::vector<unsigned char> flipped = good;
    flipped[good.size() / 2] ^= 0x10;
    cases.push_back({"flipped weight bit", flipped, "damaged"});
    std::vector<unsigned char> crc = good;
    crc[network_file_size() - 1] ^= 1;
    cases.push_back({"checksum", crc, "damaged"});
    for (const Case &c : cases) {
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
    std::ofstream(big, std::ios::binary) << std::string(network_file_size() + 100, 'x');
    EXPECT_FALSE(read_network(big, net, reason));
    EXPECT_NE(reason.find("larger"), std::string::npos) << reason;
}

}  // namespace
