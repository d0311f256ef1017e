// Text compared with a file of the tests' source tree that records it, its differences shown
// line by line; NPP_UPDATE_GOLDEN=1 in the environment writes the file afresh instead.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace testing_support {

// A file of the tests' source tree: "start/help.txt".
std::filesystem::path recorded_file(const std::string& name);

// Empty when `shown` is the file's bytes, else what differs, the file's lines marked "-" and
// the shown ones "+", with how to refresh the file. With NPP_UPDATE_GOLDEN=1 the file is
// written with `shown` and nothing is compared: that is said on standard output.
std::string recorded_mismatch(const std::filesystem::path& file, const std::string& shown);

// The lines that differ between two texts, as above, with up to `context` lines around each.
std::string line_diff(const std::string& recorded, const std::string& shown, int context = 2);

// text with its one occurrence of `from` made `to`; as it is when `from` occurs any other
// number of times, so that a comparison then shows where.
std::string with_one_replaced(const std::string& text, const std::string& from,
                              const std::string& to);

} // namespace testing_support
