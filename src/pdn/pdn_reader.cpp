/*
 * Splits PDN text into game records by pulling tokens from pdn_next_token and tracking whether it
 * is between games, in tags or in moves. parse_pdn_text leaves that tracking to PdnGameAssembler,
 * which the file stream uses too. index_pdn_games and parse_one_game track it themselves, so that
 * a caller can list the start offsets first and build single games later. A change to the rule for
 * where a game ends therefore has to be made in all three places.
 */
#include "pdn/pdn_reader.h"

#include <cstdio>
#include <new>

#include "pdn/pdn_error.h"
#include "pdn/pdn_tokenizer.h"
#include "platform/regular_file.h"

namespace {

// Mirrors PdnGameAssembler::State. IN_MOVES means that the next tag belongs to another game.
enum class State { BETWEEN_GAMES, IN_TAGS, IN_MOVES };

// A decided result gives the game a Result tag unless it has one already.
void add_result_tag(PdnGame &game, PdnKind result) {
    // An unknown result maps to null and adds no tag.
    const char *value = result == PDN_DRAW ? "1-1" : result == PDN_BLACK_WINS ? "0-2" : result == PDN_WHITE_WINS ? "2-0" : nullptr;
    if (!value) return;
    // An existing Result tag wins even when it differs: a game tagged "2-0" whose moves end in
    // "1-1" keeps "2-0".
    for (const PdnElement &e : game.elements)
        if (e.kind == PDN_TAG && e.name == "Result") return;
    PdnElement tag;
    tag.kind = PDN_TAG;
    tag.name = "Result";
    tag.text = value;
    game.elements.push_back(std::move(tag));
}

}  // namespace

void normalise_line_ends(std::string &text) {
    // The write index never passes the read index, so no second buffer is needed: "a\r\nb\rc"
    // shrinks from 6 characters to 5. A "\r\n" split over two calls would give two line ends,
    // which is why read_piece drops the second half itself.
    std::size_t out = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            text[out++] = '\n';
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            text[out++] = text[i];
        }
    }
    text.resize(out);
}

bool PdnGameAssembler::take(PdnKind kind, PdnElement &token, PdnGame &done) {
    switch (kind) {
    case PDN_END:
        if (game.elements.empty()) return false;
        done = std::move(game);
        game = PdnGame{};
        state = BETWEEN_GAMES;
        return true;
    case PDN_TAG:
        // One call can hand over only one game, so the finished game goes out and the tag at once
        // becomes the first element of the next.
        if (state == IN_MOVES) {
            done = std::move(game);
            game = PdnGame{};
            game.elements.push_back(std::move(token));
            state = IN_TAGS;
            return true;
        }
        game.elements.push_back(std::move(token));
        state = IN_TAGS;
        return false;
    case PDN_COMMENT:
        game.elements.push_back(std::move(token));
        // A comment ahead of any tag counts as moves, so a tag after it starts another game and
        // the comment stays in a game of its own. Within the tags it changes nothing.
        if (state == BETWEEN_GAMES) state = IN_MOVES;
        return false;
    case PDN_MOVE_NUMBER:
    case PDN_ELLIPSIS:
        // Numbers are not stored, but one after the tags closes the tag section, so a later tag
        // opens a new game even if no move was read.
        if (state != BETWEEN_GAMES) state = IN_MOVES;
        return false;
    case PDN_MOVE:
    case PDN_FEN:
        game.elements.push_back(std::move(token));
        state = IN_MOVES;
        return false;
    default:  // the four results
        // Must come before the move into done, while the elements are still in game.
        add_result_tag(game, kind);
        done = std::move(game);
        game = PdnGame{};
        state = BETWEEN_GAMES;
        return true;
    }
}

void parse_pdn_text(std::string_view text, PdnGames &games) {
    PdnGameAssembler assembler;
    PdnElement token;
    PdnGame done;
    for (;;) {
        const PdnKind kind = pdn_next_token(text, true, token);
        // PDN_END is passed to take before the loop ends, so a last game without a result is still
        // delivered.
        if (assembler.take(kind, token, done)) games.push_back(std::move(done));
        if (kind == PDN_END) break;
    }
}

std::string read_pdn_text_file(const std::string &file_name) {
    const std::string message = "Cannot open file " + file_name + " for reading";
    std::string why;
    std::FILE *f = open_regular_stream(file_name, why);
    if (!f) throw PdnError(message);
    std::string text;
    bool ok = std::fseek(f, 0, SEEK_END) == 0;
    const long size = ok ? std::ftell(f) : -1;
    ok = ok && size >= 0 && std::fseek(f, 0, SEEK_SET) == 0;
    // Running out of memory is caught here so that the file is still closed and the caller gets
    // the same PdnError as for other failures.
    try {
        if (ok) {
            text.resize(static_cast<std::size_t>(size));
            // The second resize trims the text to the bytes really read, should the file have
            // become shorter since it was measured.
            text.resize(std::fread(text.data(), 1, text.size(), f));
        }
    } catch (const std::bad_alloc &) {
        ok = false;
    } catch (const std::length_error &) {
        ok = false;
    }
    std::fclose(f);
    if (!ok) throw PdnError(message);
    normalise_line_ends(text);
    return text;
}

void read_pdn_file(const std::string &file_name, PdnGames &games) {
    parse_pdn_text(read_pdn_text_file(file_name), games);
}

std::vector<std::size_t> index_pdn_games(std::string_view text) {
    std::vector<std::size_t> starts;
    State state = State::BETWEEN_GAMES;
    std::string_view rest = text;
    PdnElement token;
    for (;;) {
        // Taken before the token is read, so it is where the token's text begins to be scanned:
        // with 500 characters in all and 380 left, the offset is 120.
        const std::size_t before = text.size() - rest.size();
        const PdnKind kind = pdn_next_token(rest, false, token);
        if (kind == PDN_END) break;
        if (kind == PDN_TAG) {
            // Only the first tag of a section starts a game; after moves or a result the next tag
            // does so again.
            if (state != State::IN_TAGS) starts.push_back(before);
            state = State::IN_TAGS;
        } else if (kind == PDN_MOVE || kind == PDN_FEN || kind == PDN_COMMENT) {
            if (state == State::BETWEEN_GAMES) {
                starts.push_back(before);
                state = State::IN_MOVES;
            } else if (kind != PDN_COMMENT) {
                state = State::IN_MOVES;
            }
        } else if (kind == PDN_MOVE_NUMBER || kind == PDN_ELLIPSIS) {
            if (state != State::BETWEEN_GAMES) state = State::IN_MOVES;
        } else {
            if (state == State::BETWEEN_GAMES) starts.push_back(before);
            state = State::BETWEEN_GAMES;
        }
    }
    return starts;
}

void parse_one_game(std::string_view &rest, PdnGame &game) {
    game.elements.clear();
    State state = State::BETWEEN_GAMES;
    PdnElement token;
    for (;;) {
        // Kept so that a tag belonging to the next game can be put back, leaving the next call to
        // start with it.
        const std::string_view before = rest;
        const PdnKind kind = pdn_next_token(rest, true, token);
        if (kind == PDN_END) return;
        switch (kind) {
        case PDN_TAG:
            if (state == State::IN_MOVES) {
                rest = before;
                return;
            }
            game.elements.push_back(std::move(token));
            state = State::IN_TAGS;
            break;
        case PDN_COMMENT:
            // The comment is dropped but still changes the state, which keeps the game boundaries
            // in line with index_pdn_games.
            if (state == State::BETWEEN_GAMES) state = State::IN_MOVES;
            break;
        case PDN_MOVE_NUMBER:
        case PDN_ELLIPSIS:
            if (state != State::BETWEEN_GAMES) state = State::IN_MOVES;
            break;
        case PDN_MOVE:
        case PDN_FEN:
            game.elements.push_back(std::move(token));
            state = State::IN_MOVES;
            break;
        default:  // the four results
            if (state == State::BETWEEN_GAMES) break;
            add_result_tag(game, kind);
            return;
        }
    }
}
