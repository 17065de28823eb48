// tarnwick-cli play: a game against the engine in the terminal.

#include <cstdio>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "board/fen.h"
#include "board/movegen.h"
#include "board/move_text.h"
#include "commands.h"
#include "engine_setup.h"
#include "game/getmove.h"

namespace {

struct PlayOptions {
    double time = 2.0;
    std::string fen;
    std::string engine = "black";
    int hash = 64;
};

struct GameState {
    Position start;
    int start_side = WHITE;
    std::vector<Position> positions;  // after each ply, start first
    std::vector<int> sides;
    std::vector<std::string> texts;   // the moves
    Position position() const { return positions.back(); }
    int side() const { return sides.back(); }
    void reset(const Position &p, int s) {
        start = p;
        start_side = s;
        positions = {p};
        sides = {s};
        texts.clear();
    }
    void play(const Move &m, const std::string &text) {
        const int s = side();
        positions.push_back(m);
        sides.push_back(s ^ 1);
        texts.push_back(text);
    }
    void undo() {
        if (positions.size() <= 1) return;
        positions.pop_back();
        sides.pop_back();
        texts.pop_back();
    }
};

void print_board(const Position &p, int side) {
    for (int row = 0; row < 10; ++row) {
        std::string line = "  ";
        for (int col = 0; col < 10; ++col) {
            const bool dark = (row % 2 == 0) ? (col % 2 == 1) : (col % 2 == 0);
            if (!dark) {
                line += " . ";
                continue;
            }
            const Bitboard bit = SQUARE_MASK[row * 5 + col / 2];
            char c = '-';
            if (p.black & bit) c = (p.kings & bit) ? 'B' : 'b';
            else if (p.white & bit) c = (p.kings & bit) ? 'W' : 'w';
            line += ' ';
            line += c;
            line += ' ';
        }
        std::printf("%s   %2d-%2d\n", line.c_str(), row * 5 + 1, row * 5 + 5);
    }
    std::printf("  %s to move    %s\n", side == WHITE ? "White" : "Black", position_to_fen(p, side).c_str());
}

// Squares named in a move text such as "32-28", "19x28" or "28x19x10".
std::vector<int> typed_squares(const std::string &text) {
    std::vector<int> squares;
    int n = -1;
    for (char c : text) {
        if (c >= '0' && c <= '9') {
            n = (n < 0 ? 0 : n * 10) + (c - '0');
            if (n > 99) return {};
        } else if (c == '-' || c == 'x' || c == 'X' || c == ' ') {
            if (n >= 0) squares.push_back(n);
            n = -1;
        } else {
            return {};
        }
    }
    if (n >= 0) squares.push_back(n);
    return squares;
}

// Finds the legal move a typed text names; on failure `why` says why.
bool match_typed_move(const Position &p, int side, const std::string &text, Move &move, std::string &why) {
    const std::vector<int> squares = typed_squares(text);
    if (squares.size() < 2) {
        why = "not a move: type it as 32-28, 19x28 or with every landing square, 28x19x10";
        return false;
    }
    for (int sq : squares) {
        if (sq < 1 || sq > 50) {
            why = "square " + std::to_string(sq) + " is not on the board";
            return false;
        }
    }
    MoveList list;
    MoveDescriptions desc;
    generate_moves_described(p, side, list, desc);
    std::vector<int> found;
    for (int i = 0; i < list.count; ++i) {
        const ListedSquares s = listed_move_squares(i, side, p, list, &desc);
        if (s.origin != SQUARE_MASK[squares.front() - 1] || s.destination != SQUARE_MASK[squares.back() - 1]) continue;
        if (squares.size() > 2) {
            const int jumps = desc[0].captured_count > 0 ? desc[i].captured_count : 1;
            if (static_cast<int>(squares.size()) != jumps + 1) continue;
            bool fits = true;
            for (std::size_t k = 1; k + 1 < squares.size(); ++k)
                fits = fits && landing_square_fits(desc[i], static_cast<int>(k) - 1, side, squares[k]);
            if (!fits) continue;
        }
        found.push_back(i);
    }
    if (found.size() == 1) {
        move = list.moves[found.front()];
        return true;
    }
    if (found.empty()) {
        why = list.count == 0 ? "there is no legal move" : "illegal move";
        if (list.count > 0 && desc[0].captured_count > 0) why += " (a capture is compulsory, the most pieces)";
        return false;
    }
    why = "ambiguous move: give every landing square, one of";
    for (int i : found) {
        char t[96];
        move_notation(p, list.moves[i], side, t);
        why += std::string(" ") + t;
    }
    return false;
}

bool engine_plays(const PlayOptions &o, int side) {
    return o.engine == "both" || (o.engine == "white" && side == WHITE) || (o.engine == "black" && side == BLACK);
}

std::vector<SearchNode> history_of(const GameState &g) {
    std::vector<SearchNode> h(g.positions.size());
    for (std::size_t i = 0; i < g.positions.size(); ++i) {
        h[i].position = g.positions[i];
        h[i].side = g.sides[i];
        if (i == 0) continue;
        const Position &before = g.positions[i - 1];
        const int mover = g.sides[i - 1];
        const bool capture = bit_count(colour_set(g.positions[i], mover ^ 1)) < bit_count(colour_set(before, mover ^ 1));
        const bool man_moved = (colour_set(before, mover) & ~before.kings) != (colour_set(g.positions[i], mover) & ~g.positions[i].kings);
        h[i].reversible = (capture || man_moved) ? 0 : h[i - 1].reversible + 1;
    }
    return h;
}

void engine_move(Engine &engine, const PlayOptions &o, GameState &g) {
    GetmoveOptions options;
    options.time_per_move = o.time;
    options.history = history_of(g);
    options.on_line = [](const std::string &line) {
        if (line.find('=') != std::string::npos) std::printf("  %s\n", line.c_str()), std::fflush(stdout);
    };
    char text[2000];
    Move best;
    int reliable = 0;
    const int score = getmove(engine, g.position(), g.side(), text, nullptr, 0, &best, &reliable, options);
    char notation[96];
    move_notation(g.position(), best, g.side(), notation);
    std::printf("engine plays %s (score %d for Black)\n", notation, score);
    g.play(best, notation);
}

// The result line when the game is over, else "".
std::string game_over(const GameState &g) {
    MoveList list;
    if (generate_moves(g.position(), g.side(), list) == 0)
        return g.side() == WHITE ? "0-2: Black wins (White cannot move)" : "2-0: White wins (Black cannot move)";
    int same = 0;
    for (std::size_t i = 0; i < g.positions.size(); ++i)
        if (g.positions[i] == g.position() && g.sides[i] == g.side()) ++same;
    if (same >= 3) return "1-1: draw by threefold repetition";
    return "";
}

void play(const PlayOptions &o) {
    GameState g;
    Position p = start_position();
    int side = WHITE;
    if (!o.fen.empty() && !cli::read_position("play", o.fen, p, side)) return;
    Engine *engine = cli::start_engine(o.hash);
    if (!engine) return;
    g.reset(p, side);
    std::printf("Type moves as 32-28 or 19x28; commands: undo, new, fen, quit\n");
    bool announced = false;
    for (;;) {
        const std::string over = game_over(g);
        if (!over.empty()) {
            if (!announced) print_board(g.position(), g.side()), std::printf("%s\n", over.c_str());
            announced = true;
            if (o.engine == "both") return;
        } else if (engine_plays(o, g.side())) {
            print_board(g.position(), g.side());
            engine_move(*engine, o, g);
            continue;
        } else {
            print_board(g.position(), g.side());
        }
        std::printf("> ");
        std::fflush(stdout);
        std::string line;
        if (!std::getline(std::cin, line)) return;
        std::istringstream words(line);
        std::string command;
        words >> command;
        if (command.empty()) continue;
        if (command == "quit" || command == "exit") return;
        if (command == "new") {
            g.reset(g.start, g.start_side);
            announced = false;
        } else if (command == "fen") {
            std::printf("%s\n", position_to_fen(g.position(), g.side()).c_str());
        } else if (command == "undo") {
            g.undo();
            while (g.positions.size() > 1 && engine_plays(o, g.side()) && o.engine != "both") g.undo();
            announced = false;
        } else if (!over.empty()) {
            std::printf("the game is over: new, undo or quit\n");
        } else {
            Move m;
            std::string why;
            if (!match_typed_move(g.position(), g.side(), line, m, why)) {
                std::printf("%s\n", why.c_str());
                continue;
            }
            char notation[96];
            move_notation(g.position(), m, g.side(), notation);
            g.play(m, notation);
        }
    }
}

cli::RegisterCommand reg([](CLI::App &app) {
    auto o = std::make_shared<PlayOptions>();
    auto *sub = app.add_subcommand("play", "Play a game against the engine in the terminal");
    sub->add_option("--time", o->time, "Engine seconds per move")->check(cli::number_in(0.001, 3600));
    sub->add_option("--fen", o->fen, "Start from this position");
    sub->add_option("--engine", o->engine, "Which side the engine plays")
        ->check(CLI::IsMember({"white", "black", "both", "none"}));
    sub->add_option("--hash", o->hash, "Transposition table size in MB")->check(CLI::Range(1, 65536));
    sub->callback([o] { play(*o); });
});

}  // namespace
