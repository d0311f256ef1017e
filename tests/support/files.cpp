// Temporary directories, files, and the screen dumps read back.
#include "support/run.h"

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace testing_support {

// Makes the directories tests work in, fills them, and reads files and screen dumps back as values
// to compare. A TempDir owns a fresh directory until its destructor removes it; mkdtemp writes the
// real name over the X's in pattern, which is why path_ is taken afterwards. Helpers that need
// privileges, for owners and mounts, report a refused system call by a text or a flag instead of
// throwing. The two parsers check the shape of a dump, and attr and at then decode single cells of
// it.
TempDir::TempDir() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "npp-mnemo-test-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempDir::~TempDir() {
    // remove_all without an error code could throw, and a throw from a destructor ends the whole
    // test program.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

void TempDir::add_run_file(const std::string& name) const {
    std::filesystem::copy_file(std::filesystem::path(NPP_RUN_DIR) / name, path_ / name,
                               std::filesystem::copy_options::overwrite_existing);
}

void TempDir::add_run_files() const {
    add_program_files(path_);
}

void add_program_files(const std::filesystem::path& dir) {
    std::filesystem::create_directories(dir);
    for (const std::string& name : run_files)
        std::filesystem::copy_file(std::filesystem::path(NPP_RUN_DIR) / name, dir / name,
                                   std::filesystem::copy_options::overwrite_existing);
}

const std::string& binary_alone() {
    // Made on the first call and shared by later ones in this process. dir is declared before
    // binary and lives until the program exits, so the returned path stays good throughout.
    static const TempDir dir;
    static const std::string binary = [] {
        const std::filesystem::path alone = dir / "npp-mnemo";
        // A second name of the same file where the file system allows: no copy to make.
        if (::link(NPP_BINARY, alone.c_str()) != 0) std::filesystem::copy_file(NPP_BINARY, alone);
        return alone.string();
    }();
    return binary;
}

// Returns an empty string when done, else the reason. Giving a directory to another user normally
// takes root, so a caller has to look at the result.
std::string shared_directory(const std::filesystem::path& dir, mode_t mode, uid_t owner) {
    std::filesystem::create_directory(dir);
    // chmod, as the umask would take bits off mkdir's mode; chown first, which may clear them.
    if (::chown(dir.c_str(), owner, owner) != 0)
        return "cannot give a directory to another user: " + std::string(std::strerror(errno));
    if (::chmod(dir.c_str(), mode) != 0) return std::strerror(errno);
    return {};
}

std::string plant_link(const std::filesystem::path& to, const std::filesystem::path& at,
                       uid_t owner) {
    std::filesystem::create_symlink(to, at);
    // lchown changes the link itself; chown would follow it and change the owner of what it points
    // to.
    if (::lchown(at.c_str(), owner, owner) != 0)
        return "cannot give a link to another user: " + std::string(std::strerror(errno));
    return {};
}

// Directory order is unspecified; the set sorts the names, so results compare directly.
std::set<std::string> names_in(const std::filesystem::path& dir) {
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        names.insert(e.path().filename().string());
    return names;
}

// Meant for a small file system such as ScratchFileSystem mounts, as it writes until no more fits.
// A failed ASSERT_NE returns from this function only, not from the test that called it.
void fill_up(const std::filesystem::path& dir) {
    const std::string block(1024, 'f');
    FILE* f = std::fopen((dir / "filler").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    // Unbuffered, so that each fwrite reaches the file system and a short count shows at once that
    // it is full; a buffer would accept bytes that have no room.
    std::setvbuf(f, nullptr, _IONBF, 0);
    while (std::fwrite(block.data(), 1, block.size(), f) == block.size()) {
    }
    // The blocks stop with up to 1023 bytes possibly left, so single bytes take up the rest.
    for (char c = 'f'; std::fwrite(&c, 1, 1, f) == 1;) {
    }
    std::fclose(f);
}

std::string absent_display() {
    // Tries :900, :901 and so on until no socket file has the number. Nothing reserves the number
    // found.
    for (int n = 900;; ++n)
        if (!std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(n)))
            return ":" + std::to_string(n);
}

bool whole_gif(const std::string& bytes) {
    // A GIF starts with a 6-byte signature and a 7-byte screen descriptor, 13 bytes together, and
    // ends with the trailer byte ';'. A file cut short is thus mostly caught by its last byte; the
    // image data is not decoded.
    return bytes.size() > 13 && bytes.compare(0, 6, "GIF89a") == 0 && bytes.back() == ';';
}

// A file that cannot be opened gives an empty string, the same as an empty file.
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

ScratchFileSystem::ScratchFileSystem(const std::filesystem::path& dir, const std::string& size)
    : dir_(dir) {
    std::filesystem::create_directory(dir);
    const std::string options = "size=" + size + ",mode=0755";
    // Mounting needs privileges. A refusal is kept with its reason instead of thrown, and the
    // destructor then has nothing to unmount.
    mounted_ = ::mount("tmpfs", dir.c_str(), "tmpfs", 0, options.c_str()) == 0;
    if (!mounted_) why_not_ = std::string("cannot mount a tmpfs: ") + std::strerror(errno);
}

ScratchFileSystem::~ScratchFileSystem() {
    // MNT_DETACH takes the mount out of the tree even while a file on it is still open. The
    // directory it was mounted on stays.
    if (mounted_) ::umount2(dir_.c_str(), MNT_DETACH);
}

bool ScratchFileSystem::make_read_only() {
    // MS_REMOUNT changes the flags of the mount already there, so no source or type is given. The
    // kernel refuses it while a file there is open for writing.
    return ::mount(nullptr, dir_.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
}

std::map<std::string, std::string> directory_contents(const std::filesystem::path& dir) {
    namespace fs = std::filesystem;
    std::map<std::string, std::string> contents;
    for (const fs::directory_entry& e : fs::directory_iterator(dir)) {
        std::string& what = contents[e.path().filename().string()];
        // Asked first, because the other questions follow links: a link to a file would otherwise
        // be recorded as the file.
        if (e.is_symlink())
            what = "link to " + fs::read_symlink(e.path()).string();
        else if (e.is_regular_file())
            what = "file " + read_file(e.path());
        else if (e.is_directory())
            what = "directory";
        else if (e.is_fifo())
            what = "fifo";
        else
            what = "other";
    }
    return contents;
}

// Each cell has two hex digits, high one first. In a row starting "1F07", column 0 gives 1 * 16 +
// 15 = 31 and column 1 starts at digit 2 and gives 7. The | 0x20 makes letters lower case, so both
// cases work; at() throws outside the row.
int TextDump::attr(int row, int col) const {
    const std::string& hex = attrs.at(static_cast<std::size_t>(row));
    const auto digit = [&](std::size_t i) {
        const char c = hex.at(i);
        return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
    };
    const std::size_t at = static_cast<std::size_t>(col) * 2;
    return digit(at) * 16 + digit(at + 1);
}

bool parse_text_dump(const std::string& dump, TextDump& out) {
    std::istringstream in(dump);
    std::string line;
    if (!std::getline(in, line) || line != "text 80x25") return false;
    out = {};
    for (int r = 0; r < 25 && std::getline(in, line); ++r) out.text.push_back(line);
    for (int r = 0; r < 25 && std::getline(in, line); ++r) out.attrs.push_back(line);
    // A dump one line short has its cursor line taken as the last attribute row, and then fails
    // here.
    if (!std::getline(in, line)) return false;
    std::istringstream cursor(line);
    std::string word;
    cursor >> word >> out.cursor_row >> out.cursor_col;
    return word == "cursor" && out.text.size() == 25 && out.attrs.size() == 25;
}

// One hex digit per pixel, with capital letters only, unlike attr: 'A' gives 10 and 'F' 15.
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
    // The exact size lets at() take every x below 640 and y below 480; one line too many is
    // refused as well.
    return out.rows.size() == 480 &&
           std::all_of(out.rows.begin(), out.rows.end(),
                       [](const std::string& row) { return row.size() == 640; });
}

} // namespace testing_support
