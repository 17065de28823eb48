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
#include "game/adjudicate.h"
#include "game/engine_answer.h"
#include "game/gui_mode.h"
#include "training/game_rules.h"
#include "training/training_data.h"

namespace {

// The engine field holds one of white, black, both or none; the option check below admits no other
// text, and engine_plays compares against these words.
struct PlayOptions {
    double time = 2.0;
    std::string fen;
    std::string engine = "black";
    int hash = 64;
    cli::EvalChoice eval;
};

// The game as parallel lists: positions and sides have the same length, and texts is one shorter
// because the start position has no move before it. Call reset before anything else, since
// position() and side() read the last element and the lists begin empty.
struct GameState {
    Position start;
    int start_side = WHITE;
    std::vector<Position> positions;  // after each ply, start first
    std::vector<int> sides;
    std::vector<std::string> texts;   // the moves
    std::string adjudicated;          // the engine's adjudication, when it ended the game
    int draw_count = 0;               // the adjudication's draw scores in a row
    Position position() const { return positions.back(); }
    int side() const { return sides.back(); }
    // The "new" command passes this object's own start as p, so start is then assigned to itself.
    // That is harmless because p refers to start and not to an element of positions, which is
    // replaced here.
    void reset(const Position &p, int s) {
        start = p;
        start_side = s;
        positions = {p};
        sides = {s};
        texts.clear();
        adjudicated.clear();
        draw_count = 0;
    }
    // A move carries the whole position after it, so it is stored directly as the next position.
    // The side flips with ^ 1.
    void play(const Move &m, const std::string &text) {
        const int s = side();
        positions.push_back(m);
        sides.push_back(s ^ 1);
        texts.push_back(text);
    }
    // The adjudication belongs to the last position reached, so it is dropped before the early
    // return. The start position stays in the list, which keeps position() and side() valid at the
    // beginning of the game.
    void undo() {
        adjudicated.clear();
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
            // The first row has its dark squares in the odd columns, the next row in the even
            // ones, and so on in turn. This puts square 1 at the top, second from the left.
            const bool dark = (row % 2 == 0) ? (col % 2 == 1) : (col % 2 == 0);
            if (!dark) {
                line += " . ";
                continue;
            }
            // Five dark squares per row, counted from 0: row 0, column 1 gives index 0 (square 1),
            // row 1, column 0 gives 5 (square 6), and row 9, column 8 gives 49 (square 50).
            const Bitboard bit = SQUARE_MASK[row * 5 + col / 2];
            char c = '-';
            // The kings set covers both colours, so the colour is tested first and kings then
            // decides between capital and small letter.
            if (p.black & bit) c = (p.kings & bit) ? 'B' : 'b';
            else if (p.white & bit) c = (p.kings & bit) ? 'W' : 'w';
            line += ' ';
            line += c;
            line += ' ';
        }
        // The label at the right gives the squares of the row, so row 3 reads 16-20 and a player
        // can count off the number to type.
        std::printf("%s   %2d-%2d\n", line.c_str(), row * 5 + 1, row * 5 + 5);
    }
    std::printf("  %s to move\n", side == WHITE ? "White" : "Black");
}

// Squares named in a move text such as "32-28", "19x28" or "28x19x10".
std::vector<int> typed_squares(const std::string &text) {
    std::vector<int> squares;
    // -1 means that no number is being read. For "19x28" n goes 1, 19, is stored at the x and
    // returns to -1, then goes 2, 28 and is stored after the loop.
    int n = -1;
    for (char c : text) {
        if (c >= '0' && c <= '9') {
            n = (n < 0 ? 0 : n * 10) + (c - '0');
            // Stops at the third significant digit, so a long run of digits cannot overflow n. The
            // empty list reads as "not a move" in match_typed_move; 51 to 99 pass here and are
            // refused there with a better message.
            if (n > 99) return {};
        } else if (c == '-' || c == 'x' || c == 'X' || c == ' ') {
            // Separators in a row store nothing more, so "32 - 28" gives the same two squares as
            // "32-28".
            if (n >= 0) squares.push_back(n);
            n = -1;
        } else {
            return {};
        }
    }
    if (n >= 0) squares.push_back(n);
    return squares;
}

// The legal moves of the position, each after a blank, as they are typed.
std::string legal_moves_text(const Position &p, int side) {
    // The text begins with a blank when there is a move and is empty when there is none, so
    // callers append it directly after a colon.
    MoveList list;
    generate_moves(p, side, list);
    std::string text;
    for (int i = 0; i < list.count; ++i) {
        char t[96];
        move_notation(p, list.moves[i], side, t);
        text += std::string(" ") + t;
    }
    return text;
}

// Finds the legal move a typed text names; on failure `why` says why.
bool match_typed_move(const Position &p, int side, const std::string &text, Move &move, std::string &why) {
    // Works in three steps: read the squares, check their range, then keep the legal moves that
    // fit. The typed text is compared by squares and not by spelling, so "32 28" and "32-28" mean
    // the same. The move argument is written only on success.
    const std::vector<int> squares = typed_squares(text);
    if (squares.size() < 2) {
        why = "not a move: type it as 32-28, 19x28 or with every landing square, 28x19x10";
        return false;
    }
    // This check must come before the matching below, which uses sq - 1 as an index into
    // SQUARE_MASK; a typed 0 would otherwise index before the table.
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
        // The first and last typed squares decide for a two-square text. Anything typed between
        // them is used further down to tell routes apart.
        if (s.origin != SQUARE_MASK[squares.front() - 1] || s.destination != SQUARE_MASK[squares.back() - 1]) continue;
        if (squares.size() > 2) {
            // Captures are compulsory, so the first description tells whether the whole list
            // consists of captures. A capture of two pieces has two landings and needs three
            // squares, as in 28x19x10. A quiet move counts as one jump, so a text of three squares
            // cannot match it.
            const int jumps = desc[0].captured_count > 0 ? desc[i].captured_count : 1;
            if (static_cast<int>(squares.size()) != jumps + 1) continue;
            bool fits = true;
            // Compares the squares between the first and the last. The typed index k belongs to
            // jump k - 1: in 28x19x10 the 19 has k = 1 and is the landing of jump 0. The final
            // landing was already compared as the destination.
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
        // desc[0] is read only when the list has a move in it. The hint explains why a move that
        // looks possible is refused while a capture is on the board.
        if (list.count > 0 && desc[0].captured_count > 0) why += " (a capture is compulsory, the most pieces)";
        if (list.count > 0) why += "\nlegal moves:" + legal_moves_text(p, side);
        return false;
    }
    // Two or more legal moves share the typed start and end, usually captures by different routes.
    // Listing just these shows the player which landing squares to add.
    why = "ambiguous move: give every landing square, one of";
    for (int i : found) {
        char t[96];
        move_notation(p, list.moves[i], side, t);
        why += std::string(" ") + t;
    }
    return false;
}

// With "none" all three tests fail, so both sides are typed by hand.
bool engine_plays(const PlayOptions &o, int side) {
    return o.engine == "both" || (o.engine == "white" && side == WHITE) || (o.engine == "black" && side == BLACK);
}

// Rebuilds the history from the stored positions on every call, so undo has no counters to
// restore. The reversible field counts the plies since the last capture or man move: king move,
// king move, man move, king move gives 1, 2, 0, 1. The entry at index 0 keeps the default of
// GamePosition.
std::vector<GamePosition> history_of(const GameState &g) {
    std::vector<GamePosition> h(g.positions.size());
    for (std::size_t i = 0; i < g.positions.size(); ++i) {
        h[i].position = g.positions[i];
        h[i].side = static_cast<Colour>(g.sides[i]);
        if (i == 0) continue;
        const Position &before = g.positions[i - 1];
        const int mover = g.sides[i - 1];
        // The mover can take only the opponent's pieces, so a smaller opposing set means a
        // capture.
        const bool capture = bit_count(colour_set(g.positions[i], mover ^ 1)) < bit_count(colour_set(before, mover ^ 1));
        // Compares the mover's men without the kings. A king move leaves this set as it was, while
        // a man move changes it, also when the man is promoted and leaves the set.
        const bool man_moved = (colour_set(before, mover) & ~before.kings) != (colour_set(g.positions[i], mover) & ~g.positions[i].kings);
        h[i].reversible = (capture || man_moved) ? 0 : h[i - 1].reversible + 1;
    }
    return h;
}

void engine_move(Engine &engine, const PlayOptions &o, GameState &g) {
    EngineQuestion q;
    q.position = g.position();
    q.side = static_cast<Colour>(g.side());
    q.time_per_move = o.time;
    // The last history entry is the position being asked about, as the list runs up to the current
    // one.
    q.history = history_of(g);
    q.databases = cli::engine_databases();
    const EngineAnswer a = ask_engine(engine, q, [](const std::string &line) {
        // Of the lines the engine reports, those without an equals sign are not shown.
        if (line.find('=') == std::string::npos) return;
        std::printf("  %s\n", line.substr(0, 76).c_str());  // within 80 columns
        std::fflush(stdout);
    });
    const Move best = a.best;
    const int score = a.score;
    const int reliable = a.reliable ? 1 : 0;
    char notation[96];
    // The notation is made from the board before the move, so this must come before g.play changes
    // what position() returns.
    move_notation(g.position(), best, g.side(), notation);
    std::printf("engine plays %s (score %d for Black)\n", notation, score);
    // Copies of the position and side that were searched. After g.play, position() and side()
    // describe the opponent's turn, and the score would be judged for the wrong side.
    const Position searched = g.position();
    const int side = g.side();
    g.play(best, notation);
    // The game controller's adjudication: a forced win found by the search,
    // or reliable draw scores six times in a row.
    AdjudicationRules rules;
    rules.period_moves = 1000000;  // no move limit outside a match
    // The draw count lives in the game state because a run of draw scores stretches over several
    // engine moves.
    const int verdict = adjudicate(searched, side, score, reliable, g.draw_count, rules);
    const bool engine_won = verdict == VERDICT_WIN;
    // Turns the engine's result into a colour. Engine White and no win gives false == false, so
    // Black won; engine Black and a win gives true == true, Black again. For a draw or a game that
    // goes on the value is not used.
    const bool black_won = engine_won == (side == BLACK);
    if (verdict == VERDICT_DRAW)
        g.adjudicated = "1-1: draw, adjudicated: the engine's search found a draw six times in a row";
    else if (verdict != VERDICT_PLAY_ON)
        g.adjudicated = std::string(black_won ? "0-2: Black wins" : "2-0: White wins") +
                        ", adjudicated: the engine's search found a forced win";
}

// The result line when the game is over, else "": the rules of our
// self-play games (no move, repetition, 25 king moves each, short king
// endings), then the engine's adjudication.
std::string game_over(const GameState &g) {
    // The rules are asked first and the adjudication counts only while they let the game go on. A
    // repetition on the board therefore outranks a forced win announced by the search.
    GameLine line;
    line.positions = g.positions;
    line.sides = g.sides;
    for (const GamePosition &n : history_of(g)) line.reversible.push_back(n.reversible);
    GameRules rules;
    // About a thousand million plies, far beyond any game, which puts both limits out of reach.
    rules.win_plies = 1 << 30;  // no score rule: a person plays one side
    rules.max_plies = 1 << 30;
    const char *reason = "";
    const int result = game_verdict(line, rules, &reason);
    // Copied into a std::string so that the comparisons below look at the text and not at
    // pointers.
    const std::string why = reason;
    if (result == GAME_GOES_ON) return g.adjudicated;
    // The side to move is the one without a move, and it loses.
    if (why == "no moves")
        return g.side() == WHITE ? "0-2: Black wins (White cannot move)" : "2-0: White wins (Black cannot move)";
    if (why == "repetition") return "1-1: draw by threefold repetition";
    if (why == "king moves") return "1-1: draw: 25 king moves each without a capture or a man move";
    if (why == "kings ending") return "1-1: draw: kings on both sides and at most three pieces each";
    // A reason without a sentence of its own above is shown as it is, after the result.
    return std::string(result == RESULT_DRAW ? "1-1: draw" : result == RESULT_BLACK_WIN ? "0-2: Black wins" : "2-0: White wins") + " (" + why + ")";
}

void print_help() {
    std::printf("Type a move as 32-28 or 19x28; a capture with several routes with every landing\n"
                "square, as 28x19x10. Commands: moves, fen, undo, new, help, quit\n");
}

// One pass of the loop handles one engine move or one typed line. The position is read before the
// engine is started, so a bad FEN ends the command without that work.
void play(const PlayOptions &o) {
    GameState g;
    Position p = start_position();
    int side = WHITE;
    if (!o.fen.empty() && !cli::read_position("play", o.fen, p, side)) return;
    Engine *engine = cli::start_engine("play", o.eval, o.hash, 1, true);
    if (!engine) return;
    g.reset(p, side);
    print_help();
    // Keeps the result from being printed again after each command typed when the game is over;
    // "new" and "undo" clear it.
    bool announced = false;
    // The count identifies a position only while the game moves forward. "new" and "undo" set it
    // to 0, since "new" before the first move leaves the size at 1 and the board would otherwise
    // not be printed again.
    std::size_t shown = 0;  // plies + 1 of the position last shown; 0: none
    const auto show = [&] {
        if (shown == g.positions.size()) return;
        print_board(g.position(), g.side());
        shown = g.positions.size();
    };
    for (;;) {
        // Tested before either side moves, so an engine is not asked about a finished game and the
        // result follows directly after the last move.
        const std::string over = game_over(g);
        if (!over.empty()) {
            if (!announced) show(), std::printf("%s\n", over.c_str());
            announced = true;
            if (o.engine == "both") return;
        } else if (engine_plays(o, g.side())) {
            // When the engine plays one side, the board waits until its reply has been made and is
            // shown at the person's turn. With both sides played by the engine there is no such
            // turn, so it is shown here.
            if (o.engine == "both") show();
            engine_move(*engine, o, g);
            continue;
        } else {
            show();
        }
        std::printf("> ");
        std::fflush(stdout);
        std::string line;
        // The end of the input leaves the game as "quit" does; the newline finishes the prompt's
        // line.
        if (!std::getline(std::cin, line)) {
            std::printf("\n");
            return;
        }
        // Input with Windows line ends keeps the carriage return, which typed_squares would refuse
        // as a foreign character.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::istringstream words(line);
        std::string command;
        words >> command;
        if (command.empty()) continue;
        if (command == "quit" || command == "exit") return;
        if (command == "help" || command == "?") {
            print_help();
        } else if (command == "new") {
            g.reset(g.start, g.start_side);
            announced = false;
            shown = 0;
        } else if (command == "fen") {
            std::printf("%s\n", position_to_fen(g.position(), g.side()).c_str());
        } else if (command == "moves") {
            std::printf("legal moves:%s\n", legal_moves_text(g.position(), g.side()).c_str());
        } else if (command == "undo") {
            // Takes back one ply, then more until the person is to move. With the engine as Black
            // and White to move, the first undo removes Black's reply and the loop removes White's
            // move. At the start position it stops, even if the engine is to move there.
            g.undo();
            while (g.positions.size() > 1 && engine_plays(o, g.side()) && o.engine != "both") g.undo();
            announced = false;
            shown = 0;
        } else if (!over.empty()) {
            // Comes after the commands, so fen, moves and help still work in a finished game while
            // a typed move is refused.
            std::printf("the game is over: new, undo or quit\n");
        } else {
            Move m;
            std::string why;
            // Gets the whole line and not just its first word, so squares separated by blanks are
            // all seen.
            if (!match_typed_move(g.position(), g.side(), line, m, why)) {
                std::printf("%s\n", why.c_str());
                continue;
            }
            char notation[96];
            // Stores the program's own notation instead of the typed text, made before g.play
            // while the board still shows the position the move starts from.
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
    cli::add_eval_options(sub, o->eval);
    sub->add_option("--engine", o->engine, "Which side the engine plays")
        ->check(CLI::IsMember({"white", "black", "both", "none"}));
    sub->add_option("--hash", o->hash, "Transposition table size in MB")->check(CLI::Range(1, 65536));
    sub->callback([o] { play(*o); });
});

}  // namespace
