/*
 * Turns a string id and its values into text in two steps: pick a format by comparing the
 * conversion signatures of the translation and the built-in text, then print with it. Flags, width
 * and precision are left out of the signature, so a translation may change them.
 */
#include "game/text_format.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

#include "app/builtin_texts.h"
#include "app/languages.h"

// "%5ld of %s" gives "ld,s,": the 5 is skipped, l and d are kept, and a comma ends each
// conversion.
std::string format_conversions(const std::string &format) {
    std::string out;
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%') continue;
        ++i;
        if (i < format.size() && format[i] == '%') continue;
        while (i < format.size() && std::strchr("-+ #0123456789.", format[i])) ++i;
        std::string conversion;
        while (i < format.size() && std::strchr("hlLqjzt", format[i])) conversion += format[i++];
        if (i >= format.size()) return out + "!";
        if (std::strchr("diouxXeEfFgGaAcsp", format[i]) == nullptr) return out + "!";
        out += conversion + format[i] + ",";
    }
    return out;
}

std::string safe_format(int id) {
    const std::string translated = language_text(id);
    const std::string builtin = builtin_text(id);
    if (format_conversions(translated) == format_conversions(builtin)) return translated;
    return builtin;
}

std::string format_text(int id, ...) {
    const std::string format = safe_format(id);
    va_list args;
    va_start(args, id);
    // The measuring call uses up its argument list, so it gets a copy and args stays fresh for the
    // real print.
    va_list copy;
    va_copy(copy, args);
    const int length = std::vsnprintf(nullptr, 0, format.c_str(), copy);
    va_end(copy);
    std::string out;
    if (length > 0) {
        std::vector<char> buffer(static_cast<std::size_t>(length) + 1);
        std::vsnprintf(buffer.data(), buffer.size(), format.c_str(), args);
        out.assign(buffer.data(), static_cast<std::size_t>(length));
    }
    va_end(args);
    return out;
}
