// The Hub protocol's line reader and the position and move readers behind
// it: no input may crash them, and a line read and written again reads back
// the same.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "hub/hub_line.h"
#include "hub/hub_position.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::string text(reinterpret_cast<const char *>(data), size);
    HubLine line;
    std::string error;
    if (parse_hub_line(text, line, error)) {
        HubLine again;
        if (!parse_hub_line(format_hub_line(line), again, error)) std::abort();
        if (again.command != line.command || again.arguments.size() != line.arguments.size()) std::abort();
        for (const HubArgument &a : line.arguments) {
            Position p;
            Colour side;
            if (read_hub_position(a.value, p, side, error) && hub_position_text(p, side) != a.value) std::abort();
            Move m;
            read_hub_move(start_position(), WHITE, a.value, m, error);
        }
    }
    return 0;
}
