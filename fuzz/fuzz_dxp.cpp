// Fuzzes the DamExchange stream cutter and message parser. Each parsed message
// must encode to a text that parses again and encodes to the same text.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "dxp/dxp_encode.h"
#include "dxp/dxp_framer.h"
#include "dxp/dxp_parse.h"

namespace {

void check_message(std::string_view text) {
    DxpMessage message;
    if (!dxp_parse_text(text, message)) {
        if (message.kind != DXP_NONE) std::abort();
        return;
    }
    const std::string first = dxp_encode_message(message);
    DxpMessage again;
    if (!dxp_parse_text(first, again)) std::abort();
    if (dxp_encode_message(again) != first) std::abort();
    if (again.kind != message.kind || first.size() > std::size_t(DXP_MAX_TEXT)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char *>(data), size);
    check_message(input);

    DxpFramer framer;
    for (char byte : input) {
        const DxpFrameResult result = dxp_frame_byte(framer, byte);
        if (result == DXP_FRAME_MESSAGE)
            check_message(std::string_view(framer.text, std::size_t(framer.length)));
        else if (result != DXP_FRAME_MORE)
            break;
    }
    return 0;
}
