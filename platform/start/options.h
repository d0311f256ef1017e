// The command line read into what the run is to be. The reading only: nothing is printed and
// nothing ends the process here, so that every rule and message can be tried in a test.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace options {

struct Options {
    enum class Action { run, help, version } action = Action::run;
    std::optional<std::string> data;   // --data DIR
    bool headless = false;             // then keys holds --keys LIST, as given
    std::string keys;                  // read by script::parse
    std::optional<std::string> record; // --record FILE or --record-pass FILE, never empty
    bool record_pass = false;          // --record-pass: a pass alone, headless
    bool record_mp4 = false;           // the recording's name ends in .mp4, in any case
    bool record_once = false;
    int record_scale = 1; // --record-scale N
    int scale = 0;        // 0: as large as fits
    bool fullscreen = false;
    bool save_to_pictures = false; // F12 into the pictures folder first, as from the desktop
    bool terminal = false;         // --terminal: shown in the terminal, whatever display there is
    bool plain = false;            // --plain: told in lines of plain text, whatever TERM says
    bool quick = false;            // a key typed during the animation ends its pass at once
    // --captions en|uk: the recording's caption band, in English or Ukrainian; none without.
    enum class Captions { none, en, uk } captions = Captions::none;

    friend bool operator==(const Options&, const Options&) = default;
};

struct Parsed {
    Options options;
    std::string error; // empty when the line was understood; else the one line that says why
};

// Where an option is shown in --help.
enum class Group { general, window, terminal, headless };

struct Option {
    std::string_view name;  // "--data"
    std::string_view value; // what its value is called in --help, "DIR"; empty for a flag
    std::string_view help;  // one line
    Group group;
    // Takes the option's value (empty for a flag) into the options; a value it refuses gives
    // the message.
    std::string (*take)(Options& options, std::string_view value);
    std::string_view more = {}; // whole lines shown under its own, as they are
};

// Every option, in the order --help shows them.
std::span<const Option> table();

// The arguments after the program's name. An option's value follows it, or an equals sign
// (--scale=2); -h is --help. --help and --version end the reading where they stand. The
// messages leave out the program's name, which the caller puts before them.
Parsed parse(std::span<const std::string_view> args);

// What --help prints, naming data_dir as the installed data directory.
std::string help(const std::string& data_dir);

} // namespace options
