/*
 * Reads a PDN file whole, finds where each game starts and formats the text between neighbouring
 * starts into one display line per game.
 */
#include "game/pdn_game_list.h"

#include <filesystem>
#include <string_view>

#include "game/game_selection.h"
#include "pdn/pdn_error.h"
#include "pdn/pdn_reader.h"

namespace {

constexpr std::uintmax_t LIST_LIMIT = 25000000;  // as Load...

}  // namespace

std::optional<std::vector<std::string>> pdn_game_list(const std::string &file_name, std::size_t *game_count) {
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(file_name, ec);
    // The size is checked before reading, so an oversized file is never loaded into memory.
    if (ec || size > LIST_LIMIT) return std::nullopt;
    try {
        const std::string text = read_pdn_text_file(file_name);
        const std::vector<std::size_t> starts = index_pdn_games(text);
        if (game_count) *game_count = starts.size();
        std::vector<std::string> lines;
        // Only the lines are capped; game_count already holds the full number.
        for (std::size_t i = 0; i < starts.size() && i < GAME_SELECTION_MAX_LINES; ++i) {
            // The last game has no following start, so it runs to the end of the text.
            const std::size_t end = i + 1 < starts.size() ? starts[i + 1] : text.size();
            lines.push_back(game_selection_line(std::string_view(text).substr(starts[i], end - starts[i])));
        }
        return lines;
    } catch (const PdnError &) {
        return std::nullopt;
    }
}
