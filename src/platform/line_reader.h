#pragma once
// Lines read from a file descriptor (a pipe, standard input), with a time
// limit per read. A line longer than the limit is skipped whole and
// reported once.

#include <cstddef>
#include <string>

enum class LineRead { LINE, TOO_LONG, TIMEOUT, CLOSED, FAILED };

class LineReader {
public:
    LineReader(int fd, std::size_t max_line) : fd_(fd), max_line_(max_line) {}
    // The next line without its newline. `timeout_ms` < 0 waits for ever.
    // A last line without a newline still counts once the input closes.
    LineRead read(std::string &line, int timeout_ms);

private:
    bool take_line(std::string &line, LineRead &status);
    int fd_;
    std::size_t max_line_;
    std::string buffer_;
    bool skipping_ = false;  // inside a line that was too long
    bool closed_ = false;
};
