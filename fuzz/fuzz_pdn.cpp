// PDN text of any shape: every game is read and replayed to its end or to
// its first error; the replayed moves are also written back and read again.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "pdn/pdn_build.h"
#include "pdn/pdn_error.h"
#include "pdn/pdn_reader.h"
#include "pdn/pdn_replay.h"
#include "pdn/pdn_writer.h"

namespace {

void replay_game(PdnGame &game) {
    std::size_t cursor = 0;
    PdnReplayState state = game_start(game, cursor);
    try {
        while (replay_next(game, cursor, state)) {
        }
    } catch (const PdnError &) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char *>(data), size);
    PdnGames games;
    parse_pdn_text(text, games);
    for (PdnGame &game : games) {
        replay_game(game);
        PdnGames again;
        parse_pdn_text(game_record_text(game, PDN_LINE_AFTER_COMMENT), again);
        for (PdnGame &g : again) replay_game(g);
    }
    for (std::size_t start : index_pdn_games(text)) {
        std::string_view rest = text.substr(start);
        PdnGame one;
        parse_one_game(rest, one);
        replay_game(one);
    }
    return 0;
}
