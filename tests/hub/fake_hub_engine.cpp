// A small Hub engine that misbehaves on purpose, for the client's tests:
//   fake_hub_engine <how>
// how: good (plays the first legal move), crash (exits at go), garbage
// (answers go with a malformed line), illegal (plays a move that is not
// legal), deaf (never answers stop), flood (writes reports without pause and
// never answers stop), refuse (answers go with an error), mute (never
// finishes its greeting), dead (exits before its greeting), late-crash
// (plays like good twice, then exits at go).

#include <cstdio>
#include <iostream>
#include <string>

#include "board/movegen.h"
#include "hub/hub_line.h"
#include "hub/hub_position.h"

namespace {

void say(const std::string &line) {
    std::cout << line << '\n' << std::flush;
}

}  // namespace

int main(int argc, char **argv) {
    const std::string how = argc > 1 ? argv[1] : "good";
    Position p = start_position();
    Colour side = WHITE;
    int searches = 0;
    if (how == "dead") return 4;
    for (std::string text; std::getline(std::cin, text);) {
        HubLine line;
        std::string error;
        if (!parse_hub_line(text, line, error)) continue;
        const std::string &c = line.command;
        if (c == "hub") {
            say("id name=Fake-" + how + " version=1");
            say("param name=hash value=4 type=int min=1 max=64");
            if (how != "mute") say("wait");
        } else if (c == "init") {
            say("ready");
        } else if (c == "pos") {
            if (const HubArgument *a = find_argument(line, "pos")) read_hub_position(a->value, p, side, error);
            if (const HubArgument *moves = find_argument(line, "moves")) {
                std::string word;
                for (std::size_t i = 0; i <= moves->value.size(); ++i) {
                    if (i < moves->value.size() && moves->value[i] != ' ') {
                        word += moves->value[i];
                        continue;
                    }
                    Move m;
                    if (!word.empty() && read_hub_move(p, side, word, m, error)) {
                        p = m;
                        side = opponent(side);
                    }
                    word.clear();
                }
            }
        } else if (c == "go") {
            if (how == "crash" || (how == "late-crash" && ++searches > 2)) return 3;
            if (how == "garbage") say("info depth=\"3");
            else if (how == "illegal") say("done move=32-99");
            else if (how == "deaf") say("info depth=1 score=0.00");
            else if (how == "refuse") say("error message=\"no such level\"");
            else if (how == "flood")
                for (;;) say("info depth=1 score=0.00 nodes=1 time=0.001");
            else {
                MoveList list;
                generate_moves(p, side, list);
                say("info depth=1 score=-0.25 nodes=1 time=0.001 pv=" + hub_move_text(p, side, list.moves[0]));
                say("done move=" + hub_move_text(p, side, list.moves[0]));
            }
        } else if (c == "quit") {
            return 0;
        }
    }
    return 0;
}
