// A key as getch gives it, written so that a failed comparison shows it: "0 72" for an
// extended key (the 0 getch returns first), "13" for a plain one, "none" for no key.
#pragma once

#include "pc/keyboard.h"

#include <optional>
#include <string>

namespace testing_support {

inline std::string describe(const std::optional<keyboard::Key>& k) {
    if (!k) return "none";
    return (k->extended ? "0 " : "") + std::to_string(k->code);
}

} // namespace testing_support
