// The command line: one table of the options, which the reading looks names up in and --help
// shows, so that no option can be taken and left out of the help, or the other way round.
#include "start/options.h"

#include "headless/script.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <filesystem>
#include <system_error>
#include <vector>

namespace options {
namespace {

using Action = Options::Action;

// The last line stops in mid-sentence, after "the installed ": help() appends the data directory,
// a full stop and a blank line, so the trailing space must stay.
const char usage[] =
    "usage: npp-mnemo [--data DIR] [--quick] [--scale N] [--fullscreen] [--record FILE [RECORD "
    "OPTIONS]]\n"
    "       npp-mnemo [--data DIR] [--quick] --terminal [--record FILE [RECORD OPTIONS]]\n"
    "       npp-mnemo [--data DIR] [--quick] --headless --keys LIST [--record FILE [RECORD "
    "OPTIONS]]\n"
    "       npp-mnemo [--data DIR] --record-pass FILE [RECORD OPTIONS]\n"
    "       npp-mnemo --help | --version\n"
    "\n"
    "Shows the mnemonic diagram of a nuclear power plant with a water-cooled reactor, as the\n"
    "DOS program did on a VGA PC. It reads vga.drv, 191.bmp and 58.bmp from the directory\n"
    "given with --data, else from the first of these that holds vga.drv: the current\n"
    "directory, the program's own directory, the installed ";

// What --keys LIST may hold, under its line.
constexpr char key_tokens[] =
    "                      a key name, in any case: enter (return) esc (escape) tab\n"
    "                      backspace space up down left right home end pgup (pageup)\n"
    "                      pgdn (pagedown) ins (insert) del (delete) f1 ... f10 pause\n"
    "                      or one printable character: type it (Ukrainian і, І as i, I)\n"
    "                      wait:MS     wait MS milliseconds (a pause's as well)\n"
    "                      shot:PATH   save the screen as PNG\n"
    "                      dump:PATH   save the screen as text\n";

// Starts with a line break because help() puts it straight after the last option's line.
const char keys_and_statuses[] =
    "\n"
    "Keys:\n"
    "  title page     any key: the menu\n"
    "  menu           Up and Down (or H and P) move the selection, Enter starts the item,\n"
    "                 Esc ends the run\n"
    "  animation      any key ends it when its pass is over (at once with --quick),\n"
    "                 then reaches the menu\n"
    "  legend page    any key: back to the menu\n"
    "  any screen     Pause stops the program and its clock until the next key, which goes\n"
    "                 no further, as on the PC\n"
    "  window         F1 says in English what the screen says (F1 or Esc: away),\n"
    "                 F11 or Alt+Enter switches full screen, F12 saves a screenshot;\n"
    "                 Pause: \"paused\" in the title until the next key;\n"
    "                 a click on a text page or a menu item types its keys\n"
    "  terminal       Ctrl+S is Pause (any key goes on), Ctrl+C ends the run, as SIGINT does\n"
    "\n"
    "Exit status:\n"
    "  0     the run ended\n"
    "  1     graphics start-up failed, or standard output could not be written\n"
    "  2     a bad option, or a --record FILE that cannot be made\n"
    "  3     an output asked for (shot:, dump:, --record) could not be written\n"
    "  4     memory ran out: the run ended there\n"
    "  130   ended by SIGINT (Ctrl+C), 143 by SIGTERM, 128 + N by another signal N\n";

// What an option does with its value: the message when it refuses it, else nothing.
template <bool Options::*flag> std::string set(Options& o, std::string_view) {
    // The value goes unread: parse() hands a flag an empty one. With the member as a template
    // argument, each flag gets a plain function whose address fits Option::take.
    o.*flag = true;
    return {};
}

// `auto` lets one template serve both a std::string member (keys) and an optional one (data). An
// empty value is kept too: --data= leaves data set, to an empty string.
template <auto text> std::string keep(Options& o, std::string_view v) {
    o.*text = std::string(v);
    return {};
}

// Only notes the request; parse() looks at action after each option and stops reading there.
template <Action action> std::string ask(Options& o, std::string_view) {
    o.action = action;
    return {};
}

std::string lower(std::string s) {
    // The cast to unsigned char is needed: a byte above 127, as in a UTF-8 name, may be a negative
    // char, for which std::tolower is undefined.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The format a recording's name says, as its extension in lower case: "" for none. A name that
// is ".mp4" or ".gif" alone has no extension to std::filesystem (it is a hidden file's stem),
// but says its format as plainly as "run.mp4" does.
std::string extension(std::string_view file) {
    // Directories are dropped first, so a dot in one of them cannot pass for an extension:
    // "out.gif/run" gives "".
    const std::filesystem::path name = std::filesystem::path(file).filename();
    if (std::string whole = lower(name.string()); whole == ".gif" || whole == ".mp4") return whole;
    return lower(name.extension().string());
}

// The file of --record or --record-pass (`option`).
std::string take_recording(Options& o, std::string_view v, const std::string& option) {
    // Reached by --record= or an empty argument; refusing it here keeps Options::record never
    // empty once set.
    if (v.empty()) return "option " + option + " needs a file name";
    // The extension chooses the format. One the recorder does not write is refused, never
    // written under the wrong name; a name with no extension takes the default, GIF.
    const std::string e = extension(v);
    // Compared in lower case, so "run.GIF" passes. "run.avi" is refused, and so is "run.", whose
    // extension is "." and not empty.
    if (!e.empty() && e != ".gif" && e != ".mp4")
        return option + " " + script::printable(v) + ": the recorder writes .gif and .mp4 " +
               "files (a name with no extension is a GIF), not " + script::printable(e);
    // The name is kept as typed; nothing is appended when it has no extension.
    o.record = std::string(v);
    o.record_mp4 = e == ".mp4";
    return {};
}

std::string take_record(Options& o, std::string_view v) {
    return take_recording(o, v, "--record");
}

std::string take_record_pass(Options& o, std::string_view v) {
    // Both recording options fill o.record, so this flag is what tells a lone pass from a recorded
    // run. It is set even if the name is then refused, which does no harm: refused() hands back
    // fresh options.
    o.record_pass = true;
    return take_recording(o, v, "--record-pass");
}

// A whole number from 1 to most into n, else the message that names it as `what`.
std::string take_whole(int& n, std::string_view v, int most, const std::string& what) {
    // Read into a local, so that n keeps its old value when the text is refused.
    int got = 0;
    // from_chars stops at the first character that is no digit, so "3x" yields 3 without an error;
    // the search below catches that. A number too large for int sets ec and leaves got at 0.
    const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), got);
    // Digits only: from_chars alone would take a minus sign.
    if (v.empty() || v.find_first_not_of("0123456789") != std::string_view::npos ||
        ec != std::errc() || got < 1 || got > most)
        return "bad " + what + " '" + script::printable(v) + "' (a whole number from 1 to " +
               std::to_string(most) + ")";
    n = got;
    return {};
}

// Zero is refused, so 0 in o.scale still means that no scale was given, and parse() can test
// o.scale by itself.
std::string take_scale(Options& o, std::string_view v) {
    return take_whole(o.scale, v, 16, "scale");
}

// Up to 8: a recording of 5120 x 3840 is more than any screen shows.
std::string take_record_scale(Options& o, std::string_view v) {
    return take_whole(o.record_scale, v, 8, "record scale");
}

std::string take_captions(Options& o, std::string_view v) {
    using Captions = Options::Captions;
    // The match is exact, so "EN" is refused. Captions::none doubles as the mark of an unknown
    // word, which means that typing "none" is refused as well.
    o.captions = v == "en" ? Captions::en : v == "uk" ? Captions::uk : Captions::none;
    if (o.captions == Captions::none)
        return "bad captions '" + script::printable(v) + "' (en or uk)";
    return {};
}

// An empty second field makes an option a flag; with any text there, parse() takes a value for it,
// from the next argument if need be. Options of one headed group must stand together, since help()
// prints a heading whenever the group changes to one that has a heading.
constexpr Option all[] = {
    {"--data", "DIR", "read the program's files from DIR", Group::general, keep<&Options::data>},
    {"--record", "FILE", "record the run, as FILE.gif or FILE.mp4, at the program's own pace",
     Group::general, take_record},
    {"--record-pass", "FILE",
     "record one pass of the animation alone, headless, as a seamless loop", Group::general,
     take_record_pass},
    {"--record-once", "", "make the recording play once (it loops for ever otherwise)",
     Group::general, set<&Options::record_once>},
    {"--record-scale", "N",
     "record each pixel as an N x N block, N from 1 (the default) to 8 (4 for MP4)", Group::general,
     take_record_scale},
    {"--captions", "LANG", "add a band below the recording: the flows' captions in LANG, en or uk",
     Group::general, take_captions},
    {"--quick", "", "a key typed during the animation ends its pass at once", Group::general,
     set<&Options::quick>},
    {"--scale", "N", "show the 640 x 480 screen N times as large (default: as large as fits)",
     Group::window, take_scale},
    {"--fullscreen", "", "start in full screen", Group::window, set<&Options::fullscreen>},
    {"--save-to-pictures", "",
     "F12 saves into the pictures folder first (as the desktop starts it)", Group::window,
     set<&Options::save_to_pictures>},
    {"--terminal", "", "show the run in this terminal (the default where no display is named)",
     Group::terminal, set<&Options::terminal>},
    {"--plain", "", "tell the screens in lines of plain text (the default where TERM is dumb)",
     Group::terminal, set<&Options::plain>},
    {"--headless", "", "no window: a virtual screen and clock, keys typed from LIST",
     Group::headless, set<&Options::headless>},
    {"--keys", "LIST", "tokens separated by blanks or commas:", Group::headless,
     keep<&Options::keys>, key_tokens},
    // After the headless options, as the help has always had them.
    {"--help", "", "show this text", Group::general, ask<Action::help>},
    {"--version", "", "show the version", Group::general, ask<Action::version>},
};

const Option* find(std::string_view name) {
    // Whole names only, in their exact case: a shortened option is not found.
    const auto it = std::find_if(std::begin(all), std::end(all),
                                 [&](const Option& o) { return o.name == name; });
    // The table is a plain array of static lifetime, so the iterator is already the pointer to
    // return, and it stays valid.
    return it == std::end(all) ? nullptr : it;
}

// The option as --help names it: "--data DIR".
std::string shown(const Option& o) {
    std::string s(o.name);
    if (!o.value.empty()) s.append(" ").append(o.value);
    return s;
}

// Pairs the message with default options, so that what was read before the error never leaves
// parse().
Parsed refused(std::string message) {
    return {{}, std::move(message)};
}

} // namespace

std::span<const Option> table() {
    return all;
}

// Works in two stages: the loop reads each argument and what can be judged from it alone, then the
// checks after it compare options with each other, so their order on the line does not matter. The
// first rule broken gives the message. No arguments at all give the default options.
Parsed parse(std::span<const std::string_view> args) {
    Parsed parsed;
    Options& o = parsed.options;
    // The names met so far, as views into args or the literal "--help"; they are used only during
    // this call.
    std::vector<std::string_view> seen;
    // Tells a typed option from a default, which the fields cannot always do: --record-scale 1
    // leaves record_scale as it was, and --keys may be given an empty list.
    const auto given = [&](std::string_view name) {
        return std::find(seen.begin(), seen.end(), name) != seen.end();
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string_view arg = args[i];
        // --scale=3 as well as --scale 3.
        std::optional<std::string_view> attached;
        // Split at the first equals sign only: --data=a=b has the value "a=b". A single dash is
        // not split, so -h=1 is looked up whole and refused as unknown.
        if (const std::size_t eq = arg.find('=');
            arg.starts_with("--") && eq != std::string_view::npos) {
            attached = arg.substr(eq + 1);
            arg = arg.substr(0, eq);
        }
        // Renamed before the lookup and the check for repeats, so -h needs no entry of its own in
        // the table.
        const std::string_view name = arg == "-h" ? "--help" : arg;
        const Option* option = find(name);
        // An empty argument must be caught before arg[0] is read. A lone "-" counts as an unknown
        // option, not as a stray word.
        if (!option && (arg.empty() || arg[0] != '-'))
            return refused("unexpected argument '" + script::printable(args[i]) + "'");
        if (!option) return refused("unknown option '" + script::printable(arg) + "'");
        const std::string named(name);
        // A repeat is refused, not left to overwrite the first value silently.
        if (given(name)) return refused("option " + named + " given twice");
        seen.push_back(name);
        std::string_view value;
        if (option->value.empty()) {
            // The optional tells "no equals sign" from "nothing after it", so even --quick= is
            // refused.
            if (attached) return refused("option " + named + " takes no value");
        } else if (attached) {
            value = *attached;
        } else if (i + 1 < args.size()) {
            // The next argument is the value whatever it looks like: --data --quick reads
            // "--quick" as the directory. Moving i on keeps it from being read again as an option.
            value = args[++i];
        } else {
            return refused("option " + named + " needs a value");
        }
        // The value is only a view of the argument; the take functions copy the text they keep.
        if (std::string error = option->take(o, value); !error.empty()) return refused(error);
        // Skips the later arguments and the checks between options: --help --bogus shows the help,
        // while --bogus --help is refused at its first word.
        if (o.action != Action::run) return parsed;
    }
    // Asks whether --keys was typed, not whether keys is empty, since an empty list is still a
    // list given.
    if (given("--keys") && !o.headless) return refused("--keys needs --headless");
    if (o.headless && !given("--keys")) return refused("--headless needs --keys LIST");
    if (o.headless && (o.scale || o.fullscreen))
        return refused("--scale and --fullscreen are for the window, not --headless");
    if (o.terminal && o.headless)
        return refused("--terminal and --headless: one display at a time");
    if (o.terminal && (o.scale || o.fullscreen))
        return refused("--scale and --fullscreen are for the window, not --terminal");
    if (o.terminal && o.record_pass) return refused("--record-pass runs headless: no --terminal");
    if (o.plain && o.headless) return refused("--plain and --headless: one display at a time");
    if (o.plain && (o.scale || o.fullscreen))
        return refused("--scale and --fullscreen are for the window, not --plain");
    if (o.plain && o.record_pass) return refused("--record-pass runs headless: no --plain");
    // Needs given(): o.record is set by --record-pass too and could not show that both were typed.
    if (o.record_pass && given("--record"))
        return refused("--record-pass and --record: one recording at a time");
    if (o.record_pass && (o.headless || given("--keys") || o.scale || o.fullscreen))
        return refused("--record-pass runs headless with keys of its own: no --headless, "
                       "--keys, --scale or --fullscreen");
    // o.record is also set by --record-pass, so that option satisfies this check and the two after
    // it.
    if (o.record_once && !o.record) return refused("--record-once needs --record FILE");
    if (given("--record-scale") && !o.record) return refused("--record-scale needs --record FILE");
    if (given("--captions") && !o.record)
        return refused("--captions needs --record FILE or --record-pass FILE");
    return parsed;
}

std::string help(const std::string& data_dir) {
    std::size_t width = 0;
    // The widest left column, now 18 characters ("--record-pass FILE"). With an indent of 2 and a
    // gap of 2 the descriptions start after 22 characters, the indent typed by hand in key_tokens;
    // a longer option would shift one and not the other.
    for (const Option& o : all) width = std::max(width, shown(o).size());
    std::string text = usage + data_dir + ".\n\n";
    Group group = Group::general;
    for (const Option& o : all) {
        // The general options have no heading: those before the first heading are the run's
        // own, --help and --version come last.
        if (o.group != group && o.group != Group::general)
            text += o.group == Group::window     ? "\nWindow options:\n"
                    : o.group == Group::terminal ? "\nTerminal options:\n"
                                                 : "\nHeadless options:\n";
        // Updated for general options as well, so a headed group that came back after one would
        // print its heading again.
        group = o.group;
        const std::string left = shown(o);
        // "--data DIR" has 10 characters, so 18 + 2 - 10 = 10 blanks follow. The subtraction is
        // unsigned but cannot wrap, as width is at least the length of each left part.
        text += "  " + left + std::string(width + 2 - left.size(), ' ');
        // `more` brings its own line breaks, and is empty for every option but --keys.
        text.append(o.help).append("\n").append(o.more);
    }
    return text + keys_and_statuses;
}

} // namespace options
