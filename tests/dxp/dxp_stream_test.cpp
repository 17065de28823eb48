// Cutting the byte stream into messages, and the ring the messages wait in.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "dxp/dxp_framer.h"
#include "dxp/dxp_ring.h"

namespace {

// Feeds byte streams through the framer and passes messages through the ring, checking how each
// behaves at its limits. The framer cases replay a whole stream one byte at a time and compare the
// messages cut and the fault that ended it. The ring cases check order, the wait of a writer when
// there is no room, and the release of that writer by a stop.
struct Cut {
    std::vector<std::string> messages;
    DxpFrameResult end = DXP_FRAME_MORE;  // the fault that stopped the stream, or MORE
};

Cut cut(const std::string &stream) {
    Cut result;
    DxpFramer framer;
    // One framer serves the whole stream, so its state carries over from byte to byte; a fault
    // ends the loop and later bytes are not fed.
    for (char byte : stream) {
        const DxpFrameResult r = dxp_frame_byte(framer, byte);
        if (r == DXP_FRAME_MESSAGE) {
            result.messages.emplace_back(framer.text, framer.length);
        } else if (r != DXP_FRAME_MORE) {
            result.end = r;
            break;
        }
    }
    return result;
}

TEST(DxpFramer, CutsMessagesAndStopsAtFaults) {
    using namespace std::string_literals;
    const std::string longest = "C" + std::string(131, 'c');
    // The s suffix keeps the embedded zero bytes: "K0\0E20\0"s holds 7 bytes, where a plain
    // literal would end after K0.
    const struct {
        std::string stream;
        std::vector<std::string> messages;
        DxpFrameResult end;
    } cases[] = {
        {"K0\0E20\0"s, {"K0", "E20"}, DXP_FRAME_MORE},
        {"K0\0E2"s, {"K0"}, DXP_FRAME_MORE},                       // the second is not complete
        {longest + '\0', {longest}, DXP_FRAME_MORE},               // 132 characters pass
        {longest + "c\0"s, {}, DXP_FRAME_TOO_LONG},                // 133 do not
        {"K0\0X12\0E20\0"s, {"K0"}, DXP_FRAME_UNKNOWN_KIND},
        {"\0"s, {}, DXP_FRAME_UNKNOWN_KIND},                       // empty message
        {"M0000322800\0C\0"s, {"M0000322800", "C"}, DXP_FRAME_MORE},
    };
    for (const auto &c : cases) {
        const Cut got = cut(c.stream);
        EXPECT_EQ(got.messages, c.messages) << c.stream;
        EXPECT_EQ(got.end, c.end) << c.stream;
    }
}

TEST(DxpRing, MessagesComeOutInOrderAcrossTheWrap) {
    DxpRing ring;
    std::string out;
    for (int i = 0; i < 100; ++i) {  // 100 x 100 bytes: wraps many times
        std::string text = std::to_string(i);
        text.insert(text.begin(), 'C');
        // Pads to 99 characters, so i = 7 gives "C7" and 97 dots; the ending zero byte makes it
        // 100.
        text.resize(99, '.');
        ASSERT_TRUE(dxp_ring_put(ring, text.data(), int(text.size())));
        ASSERT_TRUE(dxp_ring_take(ring, out));
        EXPECT_EQ(out, text);
    }
    EXPECT_FALSE(dxp_ring_take(ring, out));
}

TEST(DxpRing, FullRingMakesTheWriterWaitInsteadOfOverwriting) {
    DxpRing ring;
    const std::string text = "C" + std::string(99, 'a');  // 101 bytes with the zero byte
    for (int i = 0; i < 10; ++i) ASSERT_TRUE(dxp_ring_put(ring, text.data(), int(text.size())));
    std::atomic<bool> stored{false};
    const std::string last = "C" + std::string(99, 'b');
    std::thread writer([&] {
        // The flag is set only once the put has returned, so it stays false while the writer
        // waits.
        dxp_ring_put(ring, last.data(), int(last.size()));
        stored = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(stored);  // 1010 bytes unread: no room for 101 more
    std::string out;
    // Taking one message leaves 909 bytes unread, and the waiting 101 bring it back to 1010, which
    // is known to fit.
    ASSERT_TRUE(dxp_ring_take(ring, out));
    writer.join();
    EXPECT_TRUE(stored);
    for (int i = 0; i < 9; ++i) {
        ASSERT_TRUE(dxp_ring_take(ring, out));
        EXPECT_EQ(out, text);
    }
    ASSERT_TRUE(dxp_ring_take(ring, out));
    EXPECT_EQ(out, last);
}

TEST(DxpRing, StopReleasesAWaitingWriter) {
    DxpRing ring;
    const std::string text = "C" + std::string(131, 'a');
    // Seven messages of 133 bytes take 931; an eighth would need 1064, so the writer has to wait.
    for (int i = 0; i < 7; ++i) ASSERT_TRUE(dxp_ring_put(ring, text.data(), int(text.size())));
    std::atomic<int> result{-1};
    std::thread writer([&] { result = dxp_ring_put(ring, text.data(), int(text.size())) ? 1 : 0; });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    dxp_ring_stop(ring);
    writer.join();
    EXPECT_EQ(result, 0);
    // The reset drops the seven unread messages and ends the stopped state, so the take finds
    // nothing and a put succeeds again.
    dxp_ring_reset(ring);
    std::string out;
    EXPECT_FALSE(dxp_ring_take(ring, out));
    EXPECT_TRUE(dxp_ring_put(ring, text.data(), int(text.size())));
}

}  // namespace
