// Running npp-mnemo as a person would, from a directory of its own, and reading what it left.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace testing_support {

struct RunResult {
    int status = -1; // exit status, or 128 + signal
    std::string out; // standard output, as bytes
    std::string err; // standard error
};

// A status from waitpid as a shell tells it: the exit status, or 128 + the signal that ended it.
int status_of(int wait_status);

// Runs the binary in dir with the arguments, standard input fed from `input`.
RunResult run_program(const std::filesystem::path& dir, const std::vector<std::string>& args,
                      const std::string& input = "", const std::string& binary = NPP_BINARY);

// Runs it headless with the key list.
RunResult run_headless(const std::filesystem::path& dir, const std::string& keys,
                       const std::string& binary = NPP_BINARY);

// The binary alone in a directory of its own, made once a process: NPP_BINARY has the run's
// files beside it, which a run from anywhere finds, so a run that is to find vga.drv nowhere
// starts this one.
const std::string& binary_alone();

// The files of the run directory that a run reads: the driver and the two pictures.
inline const std::set<std::string> run_files = {"191.bmp", "58.bmp", "vga.drv"};

// A fresh, empty directory for one test, removed when the object goes.
class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }
    // Copies a file of the run directory (vga.drv, the pictures) into this directory.
    void add_run_file(const std::string& name) const;
    // Copies all of them (run_files).
    void add_run_files() const;

  private:
    std::filesystem::path path_;
};

// The files of the run directory that a run reads (run_files) copied into dir, made first if it
// is not there: the program's files where a test runs it from, or names with --data.
void add_program_files(const std::filesystem::path& dir);

std::string read_file(const std::filesystem::path& p);
void write_file(const std::filesystem::path& p, const std::string& bytes);

// A small file system of its own (tmpfs, of size such as "64k") mounted on a new directory,
// unmounted when the object goes. Only root may mount: mounted() tells whether it is there.
class ScratchFileSystem {
  public:
    ScratchFileSystem(const std::filesystem::path& dir, const std::string& size);
    ~ScratchFileSystem();
    ScratchFileSystem(const ScratchFileSystem&) = delete;
    ScratchFileSystem& operator=(const ScratchFileSystem&) = delete;
    bool mounted() const { return mounted_; }
    const std::string& why_not() const { return why_not_; }
    // From now on nothing can be written on it; false when that failed.
    bool make_read_only();

  private:
    std::filesystem::path dir_;
    bool mounted_ = false;
    std::string why_not_;
};

// Users other than the one running the tests, for what a test gives away to them.
inline constexpr uid_t other_user = 65534, third_user = 65533;

// A directory made with exactly mode (01777: as /tmp is) and given to owner; empty when made,
// else why not (giving it away takes CAP_CHOWN, which root has).
std::string shared_directory(const std::filesystem::path& dir, mode_t mode, uid_t owner);

// A symbolic link at `at` naming `to`, given to owner as though that user had planted it;
// empty when made, else why not.
std::string plant_link(const std::filesystem::path& to, const std::filesystem::path& at,
                       uid_t owner);

// The names a directory holds.
std::set<std::string> names_in(const std::filesystem::path& dir);

// Fills the file system that dir is on up to its last byte, with a file named filler there.
void fill_up(const std::filesystem::path& dir);

// A display name (":N") with no X server behind it.
std::string absent_display();

// Whether bytes are a GIF from its signature to its trailer.
bool whole_gif(const std::string& bytes);

// What a directory holds, name by name: "file " and its bytes, "directory", "fifo",
// "link to TARGET" or "other".
std::map<std::string, std::string> directory_contents(const std::filesystem::path& dir);

// A text-mode dump, read back: 25 rows of text (UTF-8), 25 rows of attributes, the cursor.
struct TextDump {
    std::vector<std::string> text;  // each row's characters, as UTF-8
    std::vector<std::string> attrs; // each row's 80 attribute bytes as 160 hex digits
    int cursor_row = 0, cursor_col = 0;
    int attr(int row, int col) const; // the attribute byte of a cell, from 0
};
bool parse_text_dump(const std::string& dump, TextDump& out);

// A graphics-mode dump, read back: 480 rows of 640 colour numbers.
struct GraphicsDump {
    std::vector<std::string> rows; // each a row of 640 hex digits
    int at(int x, int y) const;
};
bool parse_graphics_dump(const std::string& dump, GraphicsDump& out);

} // namespace testing_support
