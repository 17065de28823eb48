#include "game/pdn_game_list.h"

#include <filesystem>
#include <string_view>

#include "pdn/pdn_error.h"
#include "pdn/pdn_reader.h"

namespace {

constexpr std::uintmax_t LIST_LIMIT = 25000000;  // as Load...

std::string tag_value(const PdnGame &game, const char *name) {
    for (const PdnElement &e : game.elements)
        if (e.kind == PDN_TAG && e.name == name) return e.text;
    return "";
}

std::string game_line(std::size_t number, const PdnGame &game) {
    std::string line = std::to_string(number) + ". " + tag_value(game, "White") + " - " + tag_value(game, "Black");
    for (const char *tag : {"Event", "Date", "Result"}) {
        const std::string value = tag_value(game, tag);
        if (!value.empty()) line += (std::string(tag) == "Event" ? ", " : " ") + value;
    }
    return line;
}

}  // namespace

std::optional<std::vector<std::string>> pdn_game_list(const std::string &file_name) {
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(file_name, ec);
    if (ec || size > LIST_LIMIT) return std::nullopt;
    try {
        const std::string text = read_pdn_text_file(file_name);
        std::vector<std::string> lines;
        for (std::size_t start : index_pdn_games(text)) {
            std::string_view rest(text);
            rest.remove_prefix(start);
            PdnGame game;
            parse_one_game(rest, game);
            lines.push_back(game_line(lines.size() + 1, game));
        }
        return lines;
    } catch (const PdnError &) {
        return std::nullopt;
    }
}
