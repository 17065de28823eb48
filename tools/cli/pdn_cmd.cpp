// tarnwick-cli pdn check <file>: replays every game of a PDN file and lists
//                                the games that fail.
// tarnwick-cli pdn fen <file> [<game>]: the FEN of each game's final position.

#include <cstdio>
#include <memory>
#include <string>

#include "board/fen.h"
#include "commands.h"
#include "pdn/pdn_error.h"
#include "pdn/pdn_file_stream.h"
#include "pdn/pdn_reader.h"
#include "pdn/pdn_replay.h"

namespace {

// The outcome of one replay. After an error `moves` still holds the number of moves played before
// it.
struct GameReplay {
    PdnReplayState final_state;
    int moves = 0;
    bool set_up = false;  // the game starts from a FEN set-up
    std::string error;    // empty when the whole game replayed
};

// Walks the game's elements with a cursor that replay_next moves on, until it returns false or
// throws. An error thrown while stepping is kept as text in the result, so callers can go on with
// the next game.
GameReplay replay_game(PdnGame &game) {
    GameReplay r;
    std::size_t cursor = 0;
    r.final_state = game_start(game, cursor);
    r.set_up = r.final_state.setup != 0;
    try {
        // The cursor already stands past the element just replayed, hence the -1. Other kinds of
        // element are stepped over without being counted.
        while (replay_next(game, cursor, r.final_state))
            if (game.elements[cursor - 1].kind == PDN_MOVE) ++r.moves;
    } catch (const PdnError &e) {
        r.error = e.what();
    }
    return r;
}

// The first Event tag counts; a game without one gives an empty name, printed as "".
std::string event_of(const PdnGame &game) {
    for (const PdnElement &e : game.elements)
        if (e.kind == PDN_TAG && e.name == "Event") return e.text;
    return "";
}

// The stream is the caller's choice: check lists failures on stdout as its result, while fen sends
// them to stderr so that stdout holds nothing but FENs.
void report_failure(std::FILE *out, std::size_t number, const PdnGame &game, const std::string &error) {
    std::fprintf(out, "game %zu \"%s\": %s\n", number, event_of(game).c_str(), error.c_str());
}

// Loads the whole file into memory, unlike check_file. False means the reason is already printed
// and the status set.
bool read_games(const std::string &file, PdnGames &games) {
    if (!cli::readable_file("pdn", file)) return false;
    try {
        read_pdn_file(file, games);
    } catch (const PdnError &e) {
        cli::fail_input(std::string("pdn: ") + e.what());
        return false;
    }
    if (games.empty()) {
        cli::fail_input("pdn: no games in " + file);
        return false;
    }
    return true;
}

// Game by game, so that memory stays that of one game whatever the file's size.
void check_file(const std::string &file) {
    PdnFileStream stream;
    std::string why;
    if (!open_pdn_stream(stream, file, why)) return cli::fail_input("pdn: cannot read " + file + ": " + why);
    // `readable` counts games that replayed without error and had a move or a set-up; it decides
    // below whether the file held any real game.
    std::size_t games = 0, readable = 0;
    int moves = 0, errors = 0;
    PdnGame game;
    try {
        while (next_pdn_game(stream, game)) {
            ++games;
            const GameReplay r = replay_game(game);
            // Includes the moves a failing game made before its error.
            moves += r.moves;
            if (r.error.empty()) {
                if (r.moves > 0 || r.set_up) ++readable;
                continue;
            }
            ++errors;
            report_failure(stdout, games, game, r.error);
        }
    } catch (const PdnError &e) {
        // An error thrown here ends the scan without the summary line, so the stream is closed on
        // this path as well as after the loop.
        close_pdn_stream(stream);
        return cli::fail_input("pdn: " + file + ": " + e.what());
    }
    close_pdn_stream(stream);
    // Random bytes and UTF-16 text read as a few odd "games": say what the file is.
    if (stream.nul_bytes > 0 || (readable == 0 && mostly_unreadable(stream)))
        return cli::fail_input("pdn: " + file + " holds no readable game: " +
                               (stream.nul_bytes ? "it has NUL bytes (binary data or UTF-16 text, not PDN text)"
                                                 : std::to_string(stream.unreadable_bytes) + " of its " +
                                                       std::to_string(stream.bytes) + " bytes are not PDN"));
    if (games == 0) return cli::fail_input("pdn: no games in " + file);
    // Only when no game failed: three games without a move or set-up are refused with status 2,
    // whereas failed games have been listed already and lead to the summary and status 1.
    if (readable == 0 && errors == 0)
        return cli::fail_input("pdn: " + file + " holds no readable game: " + std::to_string(games) +
                               " games without a move or a set-up");
    std::printf("pdn: %zu games, %d moves, %d errors\n", games, moves, errors);
    if (errors) cli::exit_status() = 1;
}

// A `number` of 0 means every game; otherwise games count from 1 and one beyond the last is
// refused.
void print_final_fens(const std::string &file, int number) {
    PdnGames games;
    if (!read_games(file, games)) return;
    if (number > 0 && static_cast<std::size_t>(number) > games.size()) {
        cli::fail_input("no game " + std::to_string(number) + " in " + file + " (" + std::to_string(games.size()) +
                        " games)");
        return;
    }
    // Game 3 gives first 2 and last 3, a single pass of the loop; 0 gives the range from 0 to
    // games.size().
    const std::size_t first = number > 0 ? static_cast<std::size_t>(number - 1) : 0;
    const std::size_t last = number > 0 ? first + 1 : games.size();
    for (std::size_t i = first; i < last; ++i) {
        const GameReplay r = replay_game(games[i]);
        if (!r.error.empty()) {
            report_failure(stderr, i + 1, games[i], r.error);
            cli::exit_status() = 1;
            // A failed game prints no FEN, so the output can have fewer lines than the file has
            // games; the rest are still printed and the status stays 1.
            continue;
        }
        std::printf("%s\n", position_to_fen(r.final_state.position, r.final_state.side_to_move).c_str());
    }
}

}  // namespace

static cli::RegisterCommand reg([](CLI::App &app) {
    auto *pdn = app.add_subcommand("pdn", "Read PDN files and replay their games");
    pdn->require_subcommand(1);

    auto check_path = std::make_shared<std::string>();
    auto *check = pdn->add_subcommand("check", "Replay every game; list the games that fail");
    check->add_option("file", *check_path, "PDN file")->required();
    check->callback([check_path] { check_file(*check_path); });

    auto fen_path = std::make_shared<std::string>();
    // The 0 stays when no game is named and selects all of them; the range below keeps it from
    // being typed.
    auto fen_game = std::make_shared<int>(0);
    auto *fen = pdn->add_subcommand("fen", "Print the FEN of the final position of each game");
    fen->add_option("file", *fen_path, "PDN file")->required();
    fen->add_option("game", *fen_game, "Game number, from 1")->check(CLI::Range(1, 1000000000));
    fen->callback([fen_path, fen_game] { print_final_fens(*fen_path, *fen_game); });
});
