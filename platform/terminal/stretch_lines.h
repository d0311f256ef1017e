// The flows' stretches told in plain lines: each stretch's caption once, as it starts, in the
// language the person reads their programs' messages in, English or Ukrainian.
#pragma once

#include "video/flow_stretch.h"

#include <functional>
#include <string>

namespace stretch_lines {

enum class Language { en, uk };

// The language of messages as gettext chooses it: the locale from LC_ALL, LC_MESSAGES or LANG,
// the first set; where it is not C, LANGUAGE's list, where set, its first entry that is
// English or Ukrainian (none: English), else the locale's own language; Ukrainian for "uk"
// and "uk_UA...", English for anything else. get: as getenv.
Language messages_language(const std::function<const char*(const char*)>& get);

class Teller {
  public:
    explicit Teller(Language language) : language_(language) {}
    // The caption of the stretch under way (flow_stretch::under_way()) when it has begun since
    // the last look; else "".
    std::string look(const flow_stretch::Stretch* under_way);

  private:
    Language language_;
    const flow_stretch::Stretch* last_ = nullptr;
};

} // namespace stretch_lines
