/*
 * Holds the text of every language in one static table and answers lookups from the current one.
 * load_languages fills the table and must run before lookups can find anything but built-in texts.
 * The current language is a separate atomic value, but the table has no lock, so loading must not
 * overlap with lookups on other threads.
 */
#include "app/languages.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include "app/builtin_texts.h"
#include "app/language_entries.h"
#include "app/settings_store.h"
#include "platform/file_system.h"
#include "platform/regular_file.h"

namespace {

// A language file holds about 120 short texts; anything far larger is not one.
constexpr std::size_t MAX_LANGUAGE_FILE_BYTES = 1 << 20;

// The loaded text of each language; nothing when its file was not found.
std::array<std::optional<std::string>, LANGUAGES.size()> &language_texts() {
    static std::array<std::optional<std::string>, LANGUAGES.size()> texts;
    return texts;
}

// Holds the menu command, not the table row; language_index turns it into a row for each lookup.
std::atomic<int> &current_language_word() {
    static std::atomic<int> command{CMD_LANGUAGE_ENGLISH};
    return command;
}

// Drops a '\r' only before a '\n', so that values cut at the '\n' do not end in one. A lone '\r'
// stays.
std::string without_carriage_returns(const std::string &text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i)
        if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) out += text[i];
    return out;
}

}  // namespace

std::optional<std::size_t> language_index(int command) {
    for (std::size_t i = 0; i < LANGUAGES.size(); ++i)
        if (LANGUAGES[i].command == command) return i;
    return std::nullopt;
}

std::string language_file_path(const std::string &program_folder, const char *name) {
    return program_folder + "Languages/" + name + ".lng";
}

// Loading again clears the text of a language whose file can no longer be read. The reason for a
// failure is discarded.
void load_languages(const std::string &program_folder) {
    for (std::size_t i = 0; i < LANGUAGES.size(); ++i) {
        std::string text, why;
        if (read_regular_file(language_file_path(program_folder, LANGUAGES[i].name), MAX_LANGUAGE_FILE_BYTES, text, why))
            language_texts()[i] = without_carriage_returns(text);
        else
            language_texts()[i].reset();
    }
}

bool language_available(int command) {
    const auto index = language_index(command);
    return index && language_texts()[*index].has_value();
}

// The pointer leads into the static table, so it must not be kept across another load_languages
// call.
const std::string *current_language_file_text() {
    const auto index = language_index(current_language());
    if (!index || !language_texts()[*index]) return nullptr;
    return &*language_texts()[*index];
}

// Relaxed order is enough for the number itself, but it does not make other data written
// beforehand visible to the reading thread.
int current_language() { return current_language_word().load(std::memory_order_relaxed); }

void set_current_language(int command) {
    current_language_word().store(command, std::memory_order_relaxed);
    app_settings2().language = command;
}

// A backslash before any other character, or at the very end, is kept as it is. So "a\tb" written
// with four characters becomes three, while "\x" stays two.
std::string unescape_language_value(const std::string &value) {
    std::string out;
    out.reserve(value.size());
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] == '\\' && i + 1 < value.size()) {
            const char next = value[i + 1];
            // '\0' marks that the pair is no known escape.
            const char replaced = next == 't' ? '\t' : next == 'r' ? '\r' : next == 'n' ? '\n' : '\0';
            if (replaced) {
                out += replaced;
                ++i;
                continue;
            }
        }
        out += value[i];
    }
    return out;
}

std::string language_text(int id) {
    const std::string *text = current_language_file_text();
    if (text) {
        // The search starts at the string table, so that entries of earlier sections are not taken
        // for string ids. Without a table the built-in text is used.
        const std::size_t table = text->find("STRINGTABLE");
        if (table != std::string::npos) {
            auto value = find_language_entry(*text, table, "ID" + std::to_string(id));
            if (value) return *value;
        }
    }
    return builtin_text(id);
}

void language_text(int id, char *buffer, std::size_t size) {
    if (!buffer || size == 0) return;
    const std::string text = language_text(id);
    // One byte is kept back for the terminator: with size 4, "Board" becomes "Boa". The size check
    // above keeps size - 1 from wrapping.
    const std::size_t length = std::min(text.size(), size - 1);
    std::memcpy(buffer, text.data(), length);
    buffer[length] = '\0';
}

std::string help_file_path(const std::string &program_folder) {
    const auto help_for = [&](const char *name) {
        return program_folder + "Languages/TarnwickIntlHelp_" + name + ".chm";
    };
    const auto index = language_index(current_language());
    if (index) {
        const std::string path = help_for(LANGUAGES[*index].name);
        if (path_exists(path)) return path;
    }
    // The English path is returned without a check that the file exists, so the caller must be
    // ready for a missing one.
    return help_for("English");
}
