// The MP4 module as a person meets it: the program links none of FFmpeg's libraries, records a
// GIF without the module, and refuses an MP4 before the run starts when the module is not
// there or does not load, saying what to install and what the loader said.
#include "support/run.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>

using namespace testing_support;
namespace fs = std::filesystem;

namespace {

// The program installed in a tree of its own, as a package unpacked there would be: bin/ with
// a copy of the build's program, the module's place beside it as the build has it, and a
// directory with the program's files to run in.
struct Tree {
    Tree() {
        fs::create_directories(dir / "bin");
        fs::copy_file(NPP_BINARY, binary);
        add_program_files(run);
    }
    // Where the program looks for its module: where the build's module is from the build's
    // program.
    fs::path module() const {
        const fs::path from_binary =
            fs::path(NPP_MP4_MODULE_DIR).lexically_relative(fs::path(NPP_BINARY).parent_path());
        return (binary.parent_path() / from_binary / "mp4.so").lexically_normal();
    }
    void put_module(const fs::path& from) const {
        fs::create_directories(module().parent_path());
        fs::copy_file(from, module());
    }
    RunResult record(const std::vector<std::string>& args) const {
        return run_program(run, args, "", binary.string());
    }
    TempDir dir;
    fs::path binary = dir / "bin" / "npp-mnemo";
    fs::path run = dir / "run";
};

// What the program links, as the loader lists it for ldd.
TEST(Mp4Module, TheProgramLinksNoLibraryOfFfmpeg) {
    TempDir dir;
    const RunResult r = run_program(
        dir.path(), {"-c", "LD_TRACE_LOADED_OBJECTS=1 exec \"$0\"", NPP_BINARY}, "", "/bin/sh");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("libgif"), std::string::npos) << r.out;
    EXPECT_FALSE(std::regex_search(
        r.out, std::regex(R"(lib(avcodec|avformat|avutil|swscale|swresample)\.)")))
        << r.out;
}

// A GIF needs no module: the program alone records one.
TEST(Mp4Module, AGifIsRecordedWithoutTheModule) {
    const Tree t;
    const RunResult r = t.record({"--headless", "--keys", "x", "--record", "run.gif"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_TRUE(whole_gif(read_file(t.run / "run.gif")));
}

struct Unloadable {
    const char* name;
    std::string option;                      // --record or --record-pass
    std::function<void(const Tree&)> set_up; // what stands at the module's place
    std::string reason;                      // what the loader said, at the line's end
    friend void PrintTo(const Unloadable& c, std::ostream* os) { *os << c.name; }
};

class UnloadableModule : public ::testing::TestWithParam<Unloadable> {};

// One line that names the packages to install and gives the loader's reason, status 2, and
// nothing of the run: no shot, no file, no temporary.
TEST_P(UnloadableModule, RefusesAnMp4BeforeTheRunStarts) {
    const Unloadable& c = GetParam();
    const Tree t;
    c.set_up(t);
    const std::string packages = NPP_FFMPEG_PACKAGES;
    ASSERT_TRUE(std::regex_match(packages,
                                 std::regex("libavcodec[0-9]+ libavformat[0-9]+ libswscale[0-9]+")))
        << packages;
    std::vector<std::string> args{c.option, "out.mp4"};
    if (c.option == "--record") args.insert(args.begin(), {"--headless", "--keys", "shot:s.png x"});
    const RunResult r = t.record(args);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "npp-mnemo: cannot record the run: " + (t.run / "out.mp4").string() +
                         ": an MP4 needs FFmpeg's libraries (on Debian: apt install " + packages +
                         "); the MP4 module " + t.module().string() + " did not load: " + c.reason +
                         "\n");
    EXPECT_EQ(names_in(t.run), run_files) << "the run started, or left a file";
}

INSTANTIATE_TEST_SUITE_P(
    Modules, UnloadableModule,
    ::testing::Values(
        Unloadable{"Absent", "--record", [](const Tree&) {},
                   "cannot open shared object file: No such file or directory"},
        Unloadable{"AbsentForAPass", "--record-pass", [](const Tree&) {},
                   "cannot open shared object file: No such file or directory"},
        // FFmpeg not installed: the module is there, a library it links is not.
        Unloadable{"ItsLibraryMissing", "--record",
                   [](const Tree& t) { t.put_module(NPP_NEEDY_MODULE); },
                   "libnpp_absent.so: cannot open shared object file: No such file or directory"},
        Unloadable{"NotAModule", "--record",
                   [](const Tree& t) {
                       fs::create_directories(t.module().parent_path());
                       write_file(t.module(), std::string(100, 'x'));
                   },
                   "invalid ELF header"},
        Unloadable{"OfAnotherVersion", "--record-pass",
                   [](const Tree& t) { t.put_module(NPP_OTHER_VERSION_MODULE); },
                   "it is not this program's: no npp_mp4_functions_2 in it"}),
    [](const auto& info) { return info.param.name; });

} // namespace
