// Where the program's three files (vga.drv, 191.bmp, 58.bmp) are read from: the directory the
// run moves into before the program starts, since the program opens them by bare name.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace data_dir {

struct Choice {
    std::filesystem::path dir;                 // the directory to run in
    bool found = false;                        // it holds vga.drv
    std::vector<std::filesystem::path> looked; // every directory looked in, in order
};

// The directory given with --data, exactly; else the first of the current directory, the
// program's own directory (own; empty when unknown) and the installed data directories that
// holds vga.drv, each looked in once however often it is named; else the current directory,
// where the program meets its own failure. has_driver tells whether a directory holds vga.drv,
// good or not.
Choice choose(const std::optional<std::filesystem::path>& given,
              const std::filesystem::path& current, const std::filesystem::path& own,
              const std::vector<std::filesystem::path>& installed,
              const std::function<bool(const std::filesystem::path&)>& has_driver);

// What is told (after the program's name) when vga.drv was not found, naming every place
// looked in.
std::string not_found_message(const Choice& choice);

// Makes the choice for this run (own: the executable's directory, so that a program built and
// not installed finds the files beside it wherever it is started; installed: the directory the
// build names, then the same directory reached from the executable's own place), says so on
// standard error when vga.drv is nowhere, and moves into the directory. A --data directory that
// cannot be entered is a bad command line: the message, and false.
bool enter(const std::optional<std::filesystem::path>& given, std::string& error);

// The installed data directory this program uses when the current directory lacks vga.drv:
// the first of those enter() looks in that holds it, else the one the build names.
std::filesystem::path installed();

// The current directory when the run started: where files the person asked for belong.
const std::filesystem::path& start_directory();

// A path the person gave, made absolute against the directory the run started in.
std::string from_start(const std::string& path);

// Why a path that from_start made cannot take a file: empty when it can. A relative one has no
// directory to go to when the directory the run started in was already gone (removed) when it
// started: the run is in its data directory, which must not take it.
std::string unreachable(const std::string& path);

} // namespace data_dir
