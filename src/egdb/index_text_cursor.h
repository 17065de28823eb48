#pragma once
// A reading position in the text of an index file, with the steps a scanf
// pattern takes: white space, literal characters, decimal numbers.

#include <cctype>
#include <string_view>

class IndexTextCursor {
public:
    explicit IndexTextCursor(std::string_view text) : text_(text) {}
    std::size_t position() const { return at_; }
    void seek(std::size_t at) { at_ = at; }
    bool at_end() const { return at_ >= text_.size(); }
    int peek() const { return at_end() ? -1 : static_cast<unsigned char>(text_[at_]); }
    void skip_space() {
        while (!at_end() && std::isspace(peek())) ++at_;
    }
    bool literal(char c) {
        if (peek() != static_cast<unsigned char>(c)) return false;
        ++at_;
        return true;
    }
    bool word(std::string_view w) {
        if (text_.substr(at_, w.size()) != w) return false;
        at_ += w.size();
        return true;
    }
    // A decimal number after optional white space, as "%d" reads it; values
    // beyond 2^40 are held at about 2^40, out of every range we accept.
    bool number(long long &value) {
        skip_space();
        std::size_t p = at_;
        bool negative = false;
        if (p < text_.size() && (text_[p] == '-' || text_[p] == '+')) negative = text_[p++] == '-';
        if (p >= text_.size() || !std::isdigit(static_cast<unsigned char>(text_[p]))) return false;
        long long v = 0;
        while (p < text_.size() && std::isdigit(static_cast<unsigned char>(text_[p]))) {
            if (v < (1LL << 40)) v = v * 10 + (text_[p] - '0');
            ++p;
        }
        at_ = p;
        value = negative ? -v : v;
        return true;
    }
    std::string_view rest_of_line() {
        const std::size_t start = at_;
        while (!at_end() && peek() != '\n') ++at_;
        return text_.substr(start, at_ - start);
    }

private:
    std::string_view text_;
    std::size_t at_ = 0;
};
