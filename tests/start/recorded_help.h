// The text of --help as start/help.txt records it, the installed data directory it names
// made the recorded one, so that a build of any prefix compares with the same file.
#pragma once

#include "support/golden.h"

#include <string>

namespace testing_support {

// The installed directory help.txt names, as the Debian package installs it.
inline constexpr char recorded_help_data_dir[] = "/usr/share/npp-mnemo";

// Empty when help, naming data_dir, is the recorded text; else the lines that differ. After a
// change meant to the help, `NPP_UPDATE_GOLDEN=1 ctest -R Help` in the build directory writes
// help.txt afresh, and git diff shows what changed.
inline std::string help_mismatch(const std::string& help, const std::string& data_dir) {
    return recorded_mismatch(recorded_file("start/help.txt"),
                             with_one_replaced(help, data_dir, recorded_help_data_dir));
}

} // namespace testing_support
