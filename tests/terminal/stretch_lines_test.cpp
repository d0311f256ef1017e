// Plain mode's lines for the flows' stretches: the language the locale asks for, and each
// stretch's caption told once as it starts.
#include "terminal/stretch_lines.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

using stretch_lines::Language;

// Of LC_ALL, LC_MESSAGES and LANG, the first one set and not empty names the locale. LANGUAGE,
// when not empty, then overrides it, unless the locale is C or POSIX, or none is set. In that list
// the first language known wins: "fr:uk:en" gives uk, while "fr" alone gives en even under a
// Ukrainian LANG.
TEST(StretchLines, TheLanguageAsGettextChoosesIt) {
    const struct {
        std::map<std::string, std::string> env;
        Language expected;
    } cases[] = {
        {{}, Language::en},
        {{{"LANG", "uk_UA.UTF-8"}}, Language::uk},
        {{{"LANG", "uk"}}, Language::uk},
        {{{"LANG", "uk_UA@euro"}}, Language::uk},
        {{{"LANG", "ukx_UA.UTF-8"}}, Language::en},
        {{{"LANG", "en_GB.UTF-8"}}, Language::en},
        {{{"LANG", "en_GB.UTF-8"}, {"LC_MESSAGES", "uk_UA.UTF-8"}}, Language::uk},
        {{{"LC_ALL", "de_DE.UTF-8"}, {"LC_MESSAGES", "uk_UA.UTF-8"}}, Language::en},
        {{{"LC_ALL", ""}, {"LC_MESSAGES", ""}, {"LANG", "uk_UA.UTF-8"}}, Language::uk},
        {{{"LANG", "de_DE.UTF-8"}, {"LANGUAGE", "fr:uk:en"}}, Language::uk},
        {{{"LANG", "uk_UA.UTF-8"}, {"LANGUAGE", "en_US:uk"}}, Language::en},
        {{{"LANG", "uk_UA.UTF-8"}, {"LANGUAGE", "fr"}}, Language::en},
        {{{"LANG", "uk_UA.UTF-8"}, {"LANGUAGE", ""}}, Language::uk},
        {{{"LANG", "C.UTF-8"}, {"LANGUAGE", "uk"}}, Language::en},
        {{{"LC_ALL", "POSIX"}, {"LANGUAGE", "uk"}}, Language::en},
        {{{"LANGUAGE", "uk"}}, Language::en},
    };
    for (const auto& c : cases) {
        // Null stands for a variable not set, as with getenv, so that the cases with an empty
        // value stay distinct from those with none. The pointer is into the case's own map, which
        // outlives the call.
        const auto get = [&](const char* name) -> const char* {
            const auto it = c.env.find(name);
            return it == c.env.end() ? nullptr : it->second.c_str();
        };
        std::string env;
        // Only for the failure message, as the cases have no names.
        for (const auto& [name, value] : c.env) env += name + "=" + value + " ";
        EXPECT_EQ(stretch_lines::messages_language(get), c.expected) << env;
    }
}

TEST(StretchLines, EachStretchToldOnceAsItStarts) {
    const auto& all = flow_stretch::all;
    // Each teller keeps its own last stretch, so what one has told does not silence the other.
    stretch_lines::Teller en(Language::en), uk(Language::uk);
    EXPECT_EQ(en.look(nullptr), "");
    EXPECT_EQ(en.look(&all[0]), all[0].en);
    EXPECT_EQ(en.look(&all[0]), "") << "still under way";
    EXPECT_EQ(en.look(&all[1]), all[1].en);
    // Looking at no stretch forgets the last one; without this step the next look at the same
    // stretch would give nothing.
    EXPECT_EQ(en.look(nullptr), "") << "another screen";
    EXPECT_EQ(en.look(&all[1]), all[1].en) << "the diagram again";
    EXPECT_EQ(uk.look(&all[16]), all[16].uk);
    // A stretch earlier in the table is told too: what counts is that it differs from the last
    // one, not that it comes later.
    EXPECT_EQ(uk.look(&all[0]), all[0].uk) << "the next round";
}

} // namespace
