/*
 * Keeps searched values in a text file that a later build can read back. Opening reads the whole
 * file, checks the header and every complete line, cuts off an unfinished end and then leaves the
 * file open for appending. Values are written in batches, and the parser accepts just what the
 * writer produces in meaning: three bitboards in hex, the side and the value.
 */
#include "bookbuilder/book_journal.h"

#include <cinttypes>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "board/bitboard.h"

namespace {

std::string value_line(const BookValue &v) {
    char line[96];
    // Three boards of 16 digits, two ints of up to 11 characters, four spaces, the newline and the
    // end mark come to 76 bytes, so the buffer cannot cut a line short.
    std::snprintf(line, sizeof line, "%016" PRIx64 " %016" PRIx64 " %016" PRIx64 " %d %d\n", v.query.position.black,
                  v.query.position.white, v.query.position.kings, v.query.side, v.value);
    return line;
}

bool parse_value_line(const std::string &line, BookValue &v) {
    std::uint64_t black = 0, white = 0, kings = 0;
    int side = 0, value = 0, used = 0;
    // %n is not counted among the five results; it stores how many characters were read, and the
    // next check uses that to refuse a line with anything after the value.
    if (std::sscanf(line.c_str(), "%16" SCNx64 " %16" SCNx64 " %16" SCNx64 " %d %d%n", &black, &white, &kings, &side,
                    &value, &used) != 5)
        return false;
    if (static_cast<std::size_t>(used) != line.size() || (side != 0 && side != 1)) return false;
    // No square may hold both colours, no king may stand where there is no piece, and no bit may
    // lie outside the board.
    if ((black & white) != 0 || (kings & ~(black | white)) != 0 || ((black | white) & ~BOARD_MASK) != 0) return false;
    v.query.position = Position{black, white, kings};
    v.query.side = side;
    v.value = value;
    return true;
}

// The values of the complete lines of `text` after the header; `complete`
// is the length of the text up to the end of its last complete line.
bool read_values(const std::string &text, const std::string &header, std::vector<BookValue> &known,
                 std::size_t &complete, std::string &error) {
    complete = text.rfind('\n');
    // For the text "h\nab" the last newline is at 1, so 2 characters are complete and "ab" is the
    // unfinished rest.
    complete = complete == std::string::npos ? 0 : complete + 1;
    // An empty file passes too, as the start of any header. The length stays 0, which makes
    // open_book_journal empty the file and write the header afresh.
    if (complete == 0) {
        // Not even a whole header: a journal stopped while starting, or some other file.
        if (header.compare(0, text.size(), text) == 0) return true;
        error = "it is no journal of this build";
        return false;
    }
    std::istringstream in(text.substr(0, complete));
    std::string line;
    std::getline(in, line);
    if (line != header) {
        error = "it was made for another build (" + line + ")";
        return false;
    }
    for (int number = 2; std::getline(in, line); ++number) {
        BookValue v;
        if (!parse_value_line(line, v)) {
            error = "line " + std::to_string(number) + " is damaged";
            return false;
        }
        // Values before a damaged line have already been added to `known` when the function
        // returns false.
        known.push_back(v);
    }
    return true;
}

}  // namespace

bool open_book_journal(const std::string &path, const std::string &header, std::vector<BookValue> &known,
                       BookJournal &journal, std::string &error) {
    std::error_code ec;
    const bool exists = std::filesystem::exists(path, ec);
    std::size_t complete = 0;
    if (exists) {
        std::ifstream in(path, std::ios::binary);
        if (!in) return error = "cannot read the journal " + path, false;
        std::ostringstream text;
        text << in.rdbuf();
        // A short read would look like an unfinished file and the cut below would then throw away
        // good values, so the length read must match the size on disk.
        const auto size = std::filesystem::file_size(path, ec);
        if (in.bad() || ec || text.str().size() != size) return error = "cannot read the journal " + path, false;
        std::string why;
        if (!read_values(text.str(), header, known, complete, why)) return error = "journal " + path + ": " + why, false;
        // Done only after all lines were accepted, so a refused journal stays as it was. Without
        // the cut the next value would be joined to the half line and damage it.
        std::filesystem::resize_file(path, complete, ec);
        if (ec) return error = "cannot cut the unfinished line of the journal " + path, false;
    }
    journal.path = path;
    // Append mode creates a missing file and otherwise writes after the lines that were kept.
    journal.file = std::fopen(path.c_str(), "ab");
    if (!journal.file) return error = "cannot write the journal " + path, false;
    if (complete == 0 && (std::fprintf(journal.file, "%s\n", header.c_str()) < 0 || std::fflush(journal.file) != 0)) {
        close_book_journal(journal);
        return error = "cannot write the journal " + path, false;
    }
    return true;
}

bool append_book_values(BookJournal &journal, const std::vector<BookValue> &values) {
    if (!journal.file) return false;
    std::string text;
    for (const BookValue &v : values) text += value_line(v);
    // The flush hands the batch to the system, so values reported as written survive the end of
    // this process.
    return std::fwrite(text.data(), 1, text.size(), journal.file) == text.size() && std::fflush(journal.file) == 0;
}

bool close_book_journal(BookJournal &journal) {
    if (!journal.file) return true;
    // fclose writes out what is still buffered, so its result counts. The pointer is cleared even
    // on failure, as the stream may not be used again, and a second close is then harmless.
    const bool ok = std::fclose(journal.file) == 0;
    journal.file = nullptr;
    return ok;
}
