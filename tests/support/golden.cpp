// Recorded text files: compared, their differences shown, written afresh on request.
#include "support/golden.h"

#include "support/run.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

namespace testing_support {
namespace {

// Compares a text with the file that records it and words the difference for a failing test.
// recorded_mismatch rewrites the file when updating() says so; otherwise it compares whole strings
// and calls line_diff only when they differ. line_diff splits both texts with lines_of, tabulates
// how many lines their remainders share, walks that table into one list of marked lines, and
// prints those near a change.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    // A last line without its newline is told apart from one with it.
    if (!text.empty() && text.back() != '\n') lines.back() += "  (no newline at the end)";
    return lines;
}

bool updating() {
    const char* v = std::getenv("NPP_UPDATE_GOLDEN");
    // Just "1" counts: with "0", an empty value or no variable at all, files are compared and not
    // written.
    return v && std::strcmp(v, "1") == 0;
}

} // namespace

std::filesystem::path recorded_file(const std::string& name) {
    return std::filesystem::path(NPP_TESTS_SOURCE_DIR) / name;
}

std::string line_diff(const std::string& recorded, const std::string& shown, int context) {
    const std::vector<std::string> a = lines_of(recorded), b = lines_of(shown);
    const std::size_t n = a.size(), m = b.size();
    // The longest common subsequence of lines, from the ends: the texts are a few hundred
    // lines at most.
    std::vector<std::vector<int>> common(n + 1, std::vector<int>(m + 1, 0));
    // common[i][j] is the number of lines that a from i and b from j have in common. The extra row
    // and column stay 0 for an empty remainder, and going backwards means the three neighbours are
    // ready when read.
    for (std::size_t i = n; i-- > 0;)
        for (std::size_t j = m; j-- > 0;)
            common[i][j] = a[i] == b[j] ? common[i + 1][j + 1] + 1
                                        : std::max(common[i + 1][j], common[i][j + 1]);
    struct Line {
        char mark;
        std::size_t at; // in the recorded text, from 1
        // Points into a or b, which must stay unchanged while the list is in use.
        const std::string* text;
    };
    std::vector<Line> all;
    std::size_t i = 0, j = 0;
    // Equal lines advance both texts. Otherwise the recorded line is dropped if that keeps at
    // least as much in common; a tie goes to '-', so "x" changed to "y" reads as "- x" and then "+
    // y".
    while (i < n || j < m) {
        if (i < n && j < m && a[i] == b[j]) {
            all.push_back({' ', i + 1, &a[i]});
            ++i, ++j;
        } else if (i < n && (j == m || common[i + 1][j] >= common[i][j + 1])) {
            all.push_back({'-', i + 1, &a[i++]});
        } else {
            all.push_back({'+', i + 1, &b[j++]});
        }
    }
    std::ostringstream out;
    const auto near = [&](std::size_t k) {
        const std::size_t from = k > static_cast<std::size_t>(context) ? k - context : 0;
        for (std::size_t q = from; q <= k + context && q < all.size(); ++q)
            if (all[q].mark != ' ') return true;
        return false;
    };
    // Starts true so that the first stretch printed gets its "@@ line" heading too.
    bool gap = true;
    for (std::size_t k = 0; k < all.size(); ++k) {
        if (!near(k)) {
            gap = true;
            continue;
        }
        if (gap) out << "@@ line " << all[k].at << "\n";
        gap = false;
        out << all[k].mark << ' ' << *all[k].text << "\n";
    }
    return out.str();
}

std::string recorded_mismatch(const std::filesystem::path& file, const std::string& shown) {
    if (updating()) {
        // Written whole under another name first: two tests may record the same file at once.
        const std::filesystem::path part = file.string() + ".part" + std::to_string(::getpid());
        write_file(part, shown);
        // The part file lies in the same directory, so the rename replaces the recorded file in
        // one step and a reader meets the old text or the new, not half of one.
        std::filesystem::rename(part, file);
        std::printf("NPP_UPDATE_GOLDEN=1: %s written afresh\n", file.c_str());
        return {};
    }
    std::error_code ec;
    // A file not yet recorded counts as empty, so the whole text shown comes out as "+" lines.
    const std::string recorded = std::filesystem::exists(file, ec) ? read_file(file) : "";
    if (recorded == shown) return {};
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    // Outside a running test there is no test info, and the hint then has "..." for the name.
    const std::string name =
        test ? std::string(test->test_suite_name()) + "." + test->name() : std::string("...");
    return file.string() + " differs from what was shown (- recorded, + shown); if the change " +
           "is meant, NPP_UPDATE_GOLDEN=1 ctest -R " + name + " writes it afresh:\n" +
           line_diff(recorded, shown);
}

std::string with_one_replaced(const std::string& text, const std::string& from,
                              const std::string& to) {
    const std::size_t at = text.find(from);
    // Searching again from at + 1 also finds overlapping matches: "aa" occurs twice in "aaa", so
    // that text is returned unchanged. An empty from would match everywhere and is turned away.
    if (from.empty() || at == std::string::npos || text.find(from, at + 1) != std::string::npos)
        return text;
    return text.substr(0, at) + to + text.substr(at + from.size());
}

} // namespace testing_support
