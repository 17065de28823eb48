/*
 * Collects chunks from a descriptor in a buffer and hands out one line per call. read serves
 * buffered lines before it polls, so a line already received never waits.
 */
#include "platform/line_reader.h"

#include <cerrno>
#include <poll.h>
#include <unistd.h>

bool LineReader::take_line(std::string &line, LineRead &status) {
    const std::size_t end = buffer_.find('\n');
    if (end == std::string::npos) {
        // With a limit of 5, "abcdefg" is dropped and reported at once; when "hij\nok\n" follows,
        // "hij" is discarded as the tail and "ok" is returned.
        if (buffer_.size() <= max_line_) return false;
        // Too long already: drop what came so far and the rest of the line.
        buffer_.clear();
        const bool first = !skipping_;
        skipping_ = true;
        if (!first) return false;
        status = LineRead::TOO_LONG;
        return true;
    }
    const bool skipped = skipping_;
    skipping_ = false;
    line = buffer_.substr(0, end);
    buffer_.erase(0, end + 1);
    // The flag is already cleared, so this recurses one level at most.
    if (skipped) return take_line(line, status);
    if (line.size() > max_line_) {
        status = LineRead::TOO_LONG;
        return true;
    }
    status = LineRead::LINE;
    return true;
}

LineRead LineReader::read(std::string &line, int timeout_ms) {
    for (;;) {
        LineRead status;
        if (take_line(line, status)) return status;
        if (closed_) {
            // The tail of a line already reported as too long is not returned as a line.
            if (buffer_.empty() || skipping_) return LineRead::CLOSED;
            line.swap(buffer_);
            buffer_.clear();
            return LineRead::LINE;
        }
        pollfd p{fd_, POLLIN, 0};
        const int ready = ::poll(&p, 1, timeout_ms);
        if (ready < 0 && errno == EINTR) continue;
        if (ready < 0) return LineRead::FAILED;
        if (ready == 0) return LineRead::TIMEOUT;
        char chunk[4096];
        const ssize_t n = ::read(fd_, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return LineRead::FAILED;
        // Goes round once more, so that buffered text is delivered before CLOSED.
        if (n == 0) closed_ = true;
        else buffer_.append(chunk, static_cast<std::size_t>(n));
    }
}
