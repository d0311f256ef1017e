// Temporary directories, files, and the screen dumps read back.
#include "support/run.h"

#include <unistd.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace testing_support {

TempDir::TempDir() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "npp-mnemo-test-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempDir::~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

void TempDir::add_run_file(const std::string& name) const {
    std::filesystem::copy_file(std::filesystem::path(NPP_RUN_DIR) / name, path_ / name,
                               std::filesystem::copy_options::overwrite_existing);
}

std::string read_file(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void write_file(const std::filesystem::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary);
    out << bytes;
}

bool parse_text_dump(const std::string& dump, TextDump& out) {
    std::istringstream in(dump);
    std::string line;
    if (!std::getline(in, line) || line != "text 80x25") return false;
    out = {};
    for (int r = 0; r < 25 && std::getline(in, line); ++r) out.text.push_back(line);
    for (int r = 0; r < 25 && std::getline(in, line); ++r) out.attrs.push_back(line);
    if (!std::getline(in, line)) return false;
    std::istringstream cursor(line);
    std::string word;
    cursor >> word >> out.cursor_row >> out.cursor_col;
    return word == "cursor" && out.text.size() == 25 && out.attrs.size() == 25;
}

int GraphicsDump::at(int x, int y) const {
    const char c = rows.at(static_cast<std::size_t>(y)).at(static_cast<std::size_t>(x));
    return c <= '9' ? c - '0' : c - 'A' + 10;
}

bool parse_graphics_dump(const std::string& dump, GraphicsDump& out) {
    std::istringstream in(dump);
    std::string line;
    if (!std::getline(in, line) || line != "graphics 640x480") return false;
    out.rows.clear();
    while (std::getline(in, line)) out.rows.push_back(line);
    return out.rows.size() == 480 && out.rows[0].size() == 640;
}

} // namespace testing_support
