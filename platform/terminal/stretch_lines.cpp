// The locale's language read as gettext reads it, and the stretch under way followed.
#include "terminal/stretch_lines.h"

#include <algorithm>
#include <optional>
#include <string_view>

namespace stretch_lines {
namespace {

// A locale's or LANGUAGE entry's language: what comes before its territory, its code set and
// its modifier ("uk_UA.UTF-8@euro": "uk").
std::string_view language_of(std::string_view name) {
    return name.substr(0, name.find_first_of("_.@"));
}

std::optional<Language> known(std::string_view name) {
    const std::string_view language = language_of(name);
    if (language == "uk") return Language::uk;
    if (language == "en") return Language::en;
    return std::nullopt;
}

} // namespace

Language messages_language(const std::function<const char*(const char*)>& get) {
    std::string_view locale;
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = get(variable);
        if (value && *value) {
            locale = value;
            break;
        }
    }
    // In the C locale gettext translates nothing, whatever LANGUAGE asks.
    if (locale.empty() || locale == "POSIX" || language_of(locale) == "C") return Language::en;
    if (const char* list = get("LANGUAGE"); list && *list) {
        const std::string_view entries = list;
        for (std::size_t at = 0; at <= entries.size();) {
            const std::size_t end = std::min(entries.find(':', at), entries.size());
            if (const auto language = known(entries.substr(at, end - at))) return *language;
            at = end + 1;
        }
        return Language::en; // none it lists is had: the messages as written
    }
    return known(locale).value_or(Language::en);
}

std::string Teller::look(const flow_stretch::Stretch* under_way) {
    const bool begun = under_way && under_way != last_;
    last_ = under_way;
    if (!begun) return {};
    return language_ == Language::uk ? under_way->uk : under_way->en;
}

} // namespace stretch_lines
