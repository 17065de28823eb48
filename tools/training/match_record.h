#pragma once
// The record of a match: a file with a line for every finished game, so
// that a match stopped on the way (killed, the machine shut down) goes on
// where it stopped.
//
// The first line names the settings that decide the games; every other
// line is one game, written whole and flushed as soon as the game ends:
//     game <number, from 1> opening <index> white <A|B> result <2-0|1-1|0-2> plies <count>
// with the result for White, as in PDN. A line cut off by a kill (the
// last one) is dropped and the file cut back to the lines before it.

#include <string>
#include <vector>

struct RecordedGame {
    int game = 0;  // from 0
    int opening = 0;
    bool a_white = false;
    int for_a = 1;  // 0 a loss, 1 a draw, 2 a win
    int plies = 0;
};

std::string recorded_game_line(const RecordedGame &g);

// False when the line is no game line.
bool read_recorded_game(const std::string &line, RecordedGame &g);

// Opens the record at `path` for a match whose settings line is `settings`:
// a missing or empty file gets the line; a file of the same settings gives
// its games. False with the reason in `error` (naming the file) when the
// file records other settings, holds a line that is no game before its
// last one, records a game twice or cannot be written.
bool open_match_record(const std::string &path, const std::string &settings, std::vector<RecordedGame> &games,
                       std::string &error);

// Appends one line and flushes it; false with the reason in `error`.
bool append_record_line(const std::string &path, const std::string &line, std::string &error);
