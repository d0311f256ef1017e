// Reading the command line: the options it takes, the lines it refuses with the messages it
// gives, and --help made from the same table of options.
#include "start/options.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

using options::Options;
using Action = Options::Action;

// Feeds whole command lines to options::parse and checks either the Options that come back or the
// exact message of refusal, then holds the text of options::help against the table of options.
// Accepted lines go through Takes, each with a Want that builds the expected Options from the
// defaults; refused ones go through Refuses and RefusesScale, which look at the error alone. An
// empty error marks an accepted line. The help tests search the text or cut it into lines, so they
// depend on its layout as well as its words.
options::Parsed parse(const std::vector<std::string>& args) {
    // The views borrow the characters of args, so args has to stay alive and unchanged until
    // options::parse returns.
    const std::vector<std::string_view> views(args.begin(), args.end());
    return options::parse(views);
}

// Tests run and help by name and calls whatever is left version, so a further Action would be
// printed as version until it gets a branch here.
const char* action_name(Action a) {
    return a == Action::run ? "run" : a == Action::help ? "help" : "version";
}

} // namespace

namespace options {

// GoogleTest finds PrintTo by the namespace of its argument, so it has to stand in options beside
// Options; that is why the unnamed namespace closes before it and opens again after. An optional
// prints in quotes or as none, which keeps an empty directory ('') apart from one not given.
void PrintTo(const Options& o, std::ostream* os) {
    *os << "{" << action_name(o.action) << ", data " << (o.data ? "'" + *o.data + "'" : "none")
        << ", headless " << o.headless << ", keys '" << o.keys << "', record "
        << (o.record ? "'" + *o.record + "'" : "none") << ", record once " << o.record_once
        << ", record pass " << o.record_pass << ", record scale " << o.record_scale << ", mp4 "
        << o.record_mp4 << ", scale " << o.scale << ", fullscreen " << o.fullscreen << ", quick "
        << o.quick << ", save to pictures " << o.save_to_pictures << "}";
}

} // namespace options

namespace {

// The options a line is to give, from the defaults: Want().headless("x").record("r.gif").
struct Want {
    // Starts at the defaults, so a case names only the fields its line changes.
    Options o;
    // Sets the optional even for an empty string: Want().data("") expects a directory that was
    // given and is empty, which differs from Want(), where none was given. Capturing dir by
    // reference is enough, as the change runs before with returns.
    Want data(std::string dir) {
        return with([&](Options& w) { w.data = dir; });
    }
    // Sets both fields at once, since a headless line is accepted only with a key list. The list
    // may be empty: headless("") still expects headless to be true.
    Want headless(std::string keys) {
        return with([&](Options& w) {
            w.headless = true;
            w.keys = keys;
        });
    }
    // Keys without headless, which the checks of the whole line refuse. It is of use only where
    // --help ends the reading before those checks, as in HelpAfterKeysWithoutHeadless.
    Want keys(std::string keys) {
        return with([&](Options& w) { w.keys = keys; });
    }
    // Leaves record_mp4 alone, so a case whose file ends in .mp4 has to add mp4() itself.
    Want record(std::string file) {
        return with([&](Options& w) { w.record = file; });
    }
    Want once() {
        return with([](Options& w) { w.record_once = true; });
    }
    // The file goes into the same field that --record fills, and record_pass alone tells the two
    // apart. headless stays false in the expected Options, although the messages say that such a
    // pass runs headless.
    Want record_pass(std::string file) {
        return with([&](Options& w) {
            w.record = file;
            w.record_pass = true;
        });
    }
    // No option sets this directly: the parser draws it from the file's extension in either case
    // of letters, so both run.mp4 and Pass.MP4 need it.
    Want mp4() {
        return with([](Options& w) { w.record_mp4 = true; });
    }
    Want record_scale(int n) {
        return with([&](Options& w) { w.record_scale = n; });
    }
    Want scale(int n) {
        return with([&](Options& w) { w.scale = n; });
    }
    Want fullscreen() {
        return with([](Options& w) { w.fullscreen = true; });
    }
    Want quick() {
        return with([](Options& w) { w.quick = true; });
    }
    Want save_to_pictures() {
        return with([](Options& w) { w.save_to_pictures = true; });
    }
    Want terminal() {
        return with([](Options& w) { w.terminal = true; });
    }
    // Changes the action and nothing else, so what was read before --help stays in the result:
    // keys("x").help() expects both.
    Want help() {
        return with([](Options& w) { w.action = Action::help; });
    }
    Want version() {
        return with([](Options& w) { w.action = Action::version; });
    }

  private:
    // Applies the change to a copy and returns the copy, leaving the Want it was called on as it
    // was. Calls can therefore be chained on a temporary: Want().scale(3).fullscreen() makes a
    // Want with the scale set, then a second one that has both.
    template <class Change> Want with(Change change) {
        Want w = *this;
        change(w.o);
        return w;
    }
};

// One accepted line with the Options it should give. The name becomes the end of the test's name,
// so it must be unique within the suite and made of letters and digits, which GoogleTest demands
// of such names.
struct Taken {
    const char* name;
    std::vector<std::string> args;
    Want want;
    // Without a printer of its own, GoogleTest would show the parameter as a dump of its bytes.
    friend void PrintTo(const Taken& c, std::ostream* os) { *os << c.name; }
};

// Adds nothing to the base; it exists to give TEST_P and INSTANTIATE_TEST_SUITE_P below one suite
// name and parameter type to share.
class Takes : public ::testing::TestWithParam<Taken> {};

// Checks the error first, so a refused line shows its message and not just a difference in the
// options. Comparing whole Options also catches an option that changes a field it has no business
// with.
TEST_P(Takes, TheOptionsGiven) {
    const Taken& c = GetParam();
    const options::Parsed got = parse(c.args);
    EXPECT_EQ(got.error, "");
    EXPECT_EQ(got.options, c.want.o);
}

// Each row is parsed on its own, so rows may stand in any order. The file name is expected as it
// was typed even where its extension decides the format: Pass.MP4 gives mp4 and keeps its
// capitals. The lambda at the end takes the test's name from the row; without it the tests would
// be numbered, and their names would shift when a row is put in between.
INSTANTIATE_TEST_SUITE_P(
    Lines, Takes,
    ::testing::Values(
        Taken{"Nothing", {}, Want()}, Taken{"Data", {"--data", "files"}, Want().data("files")},
        // Whatever follows is the value, an option's name included.
        Taken{"DataNamedLikeAnOption", {"--data", "--headless"}, Want().data("--headless")},
        // The first equals sign ends the name; an empty directory is data_dir's to refuse.
        Taken{"ValueAfterAnEqualsSign", {"--data=a=b"}, Want().data("a=b")},
        Taken{"EmptyValueAfterAnEqualsSign", {"--data="}, Want().data("")},
        Taken{"Headless", {"--headless", "--keys", "x,enter"}, Want().headless("x,enter")},
        Taken{"KeysBeforeHeadless", {"--keys=x", "--headless"}, Want().headless("x")},
        // An empty list is the key list reader's to take.
        Taken{"EmptyKeyList", {"--headless", "--keys", ""}, Want().headless("")},
        Taken{"Window", {"--scale", "3", "--fullscreen"}, Want().scale(3).fullscreen()},
        Taken{"SmallestScale", {"--scale=1"}, Want().scale(1)},
        Taken{"LargestScale", {"--scale", "16"}, Want().scale(16)},
        Taken{"ScaleWithLeadingZeros", {"--scale", "007"}, Want().scale(7)},
        Taken{"Record", {"--record", "run.gif"}, Want().record("run.gif")},
        // The extension in any case; none at all is a GIF too.
        Taken{"RecordScale",
              {"--record-scale=8", "--record", "r.gif"},
              Want().record("r.gif").record_scale(8)},
        Taken{"RecordPass",
              {"--record-pass", "p.gif", "--record-scale", "2", "--data", "d"},
              Want().record_pass("p.gif").record_scale(2).data("d")},
        Taken{"RecordMp4", {"--record", "run.mp4"}, Want().record("run.mp4").mp4()},
        Taken{"RecordPassMp4InCapitals",
              {"--record-pass", "Pass.MP4"},
              Want().record_pass("Pass.MP4").mp4()},
        Taken{"RecordInCapitals", {"--record", "RUN.GIF"}, Want().record("RUN.GIF")},
        Taken{"RecordWithoutAnExtension", {"--record", "run"}, Want().record("run")},
        Taken{"RecordAHiddenName", {"--record", "dir.d/.gif"}, Want().record("dir.d/.gif")},
        Taken{"RecordOnceBeforeRecord",
              {"--record-once", "--record=run.gif"},
              Want().record("run.gif").once()},
        // For the window and a headless run alike.
        Taken{"Quick", {"--quick"}, Want().quick()},
        Taken{"QuickWindow", {"--fullscreen", "--quick"}, Want().fullscreen().quick()},
        // As the desktop entry starts it.
        Taken{"SaveToPictures", {"--save-to-pictures"}, Want().save_to_pictures()},
        Taken{"Terminal", {"--terminal"}, Want().terminal()},
        Taken{"TerminalQuickAndRecorded",
              {"--quick", "--terminal", "--record", "r.gif"},
              Want().quick().terminal().record("r.gif")},
        Taken{"QuickHeadless",
              {"--headless", "--quick", "--keys", "x"},
              Want().headless("x").quick()},
        Taken{"RecordedHeadless",
              {"--data", "d", "--headless", "--keys", "x", "--record", "r.gif", "--record-once"},
              Want().data("d").headless("x").record("r.gif").once()},
        Taken{"Help", {"--help"}, Want().help()}, Taken{"ShortHelp", {"-h"}, Want().help()},
        Taken{"Version", {"--version"}, Want().version()},
        // --help and --version end the reading: what follows is not looked at, and the checks
        // of the whole line are not made.
        Taken{"HelpBeforeAnUnknownOption", {"--help", "--bogus"}, Want().help()},
        Taken{"HelpTwice", {"-h", "--help"}, Want().help()},
        Taken{"VersionBeforeHelp", {"--version", "--help"}, Want().version()},
        Taken{"HelpAfterKeysWithoutHeadless", {"--keys", "x", "--help"}, Want().keys("x").help()}),
    [](const auto& info) { return info.param.name; });

// One refused line with its whole message. The text is compared in full, so a message reworded in
// the parser has to be reworded here too. A control character or a byte that is not UTF-8 is
// expected escaped, hence the doubled backslash in the expected strings.
struct Refused {
    const char* name;
    std::vector<std::string> args;
    std::string error;
    friend void PrintTo(const Refused& c, std::ostream* os) { *os << c.name; }
};

// A suite apart from Takes, because its parameter carries a message in place of the expected
// Options.
class Refuses : public ::testing::TestWithParam<Refused> {};

// Compares the error only; what the options hold after a refusal is left open.
TEST_P(Refuses, TheLineWithItsMessage) {
    EXPECT_EQ(parse(GetParam().args).error, GetParam().error);
}

// Where a line has several faults, the row fixes which one is told. Arguments are judged from left
// to right, and the rules about the line as a whole come only after that. So --headless --scale 2
// --record-once, which lacks a key list, mixes in a window option and has no recording, is refused
// for the key list; but --keys x --bogus is refused for --bogus, although --keys stands there
// without --headless. In "--bo\x01gus" the escape ends before the g, since g is no hexadecimal
// digit.
INSTANTIATE_TEST_SUITE_P(
    Lines, Refuses,
    ::testing::Values(
        Refused{"UnknownOption", {"--bogus"}, "unknown option '--bogus'"},
        Refused{"UnknownOptionWithAValue", {"--bogus=1"}, "unknown option '--bogus'"},
        Refused{"UnknownShortOption", {"-x"}, "unknown option '-x'"},
        Refused{"NamesAreCaseSensitive", {"--HELP"}, "unknown option '--HELP'"},
        Refused{"ShortHelpTakesNoEqualsSign", {"-h=x"}, "unknown option '-h=x'"},
        Refused{"Dash", {"-"}, "unknown option '-'"},
        Refused{"TwoDashes", {"--"}, "unknown option '--'"},
        Refused{"TwoDashesWithAValue", {"--=x"}, "unknown option '--'"},
        Refused{
            "UnknownOptionWithAControlCharacter", {"--bo\x01gus"}, "unknown option '--bo\\x01gus'"},
        Refused{"UnknownOptionNotUtf8", {"--\xff"}, "unknown option '--\\xff'"},
        Refused{"Argument", {"menu"}, "unexpected argument 'menu'"},
        // Only an option's name ends at an equals sign.
        Refused{"ArgumentWithAnEqualsSign", {"a=b"}, "unexpected argument 'a=b'"},
        Refused{"EmptyArgument", {""}, "unexpected argument ''"},
        Refused{"ArgumentWithATab", {"a\tb"}, "unexpected argument 'a\\x09b'"},
        Refused{"ArgumentAfterAGoodLine",
                {"--headless", "--keys", "x", "extra"},
                "unexpected argument 'extra'"},
        Refused{"DataTwice", {"--data", "a", "--data", "b"}, "option --data given twice"},
        Refused{
            "KeysTwice", {"--headless", "--keys", "x", "--keys", "y"}, "option --keys given twice"},
        Refused{"KeysTwiceOneWithAnEqualsSign",
                {"--headless", "--keys=x", "--keys", "y"},
                "option --keys given twice"},
        Refused{"HeadlessTwice", {"--headless", "--headless"}, "option --headless given twice"},
        Refused{"ScaleTwice", {"--scale", "2", "--scale=2"}, "option --scale given twice"},
        // Twice is told before the missing value.
        Refused{"ScaleTwiceTheSecondWithoutAValue",
                {"--scale", "2", "--scale"},
                "option --scale given twice"},
        Refused{
            "FullscreenTwice", {"--fullscreen", "--fullscreen"}, "option --fullscreen given twice"},
        Refused{"RecordTwice",
                {"--record", "a.gif", "--record", "b.gif"},
                "option --record given twice"},
        Refused{"RecordOnceTwice",
                {"--record-once", "--record-once"},
                "option --record-once given twice"},
        Refused{"QuickTwice", {"--quick", "--quick"}, "option --quick given twice"},
        Refused{"DataWithoutAValue", {"--data"}, "option --data needs a value"},
        Refused{"KeysWithoutAList", {"--headless", "--keys"}, "option --keys needs a value"},
        Refused{"ScaleWithoutANumber", {"--scale"}, "option --scale needs a value"},
        Refused{"RecordWithoutAValue", {"--record"}, "option --record needs a value"},
        Refused{"FullscreenWithAValue", {"--fullscreen=yes"}, "option --fullscreen takes no value"},
        Refused{"HeadlessWithAnEmptyValue",
                {"--headless=", "--keys", "x"},
                "option --headless takes no value"},
        Refused{"RecordOnceWithAValue", {"--record-once=1"}, "option --record-once takes no value"},
        Refused{"QuickWithAValue", {"--quick=yes"}, "option --quick takes no value"},
        Refused{"HelpWithAValue", {"--help=x"}, "option --help takes no value"},
        Refused{"VersionWithAValue", {"--version=1"}, "option --version takes no value"},
        Refused{"RecordEmptyAfterAnEqualsSign", {"--record="}, "option --record needs a file name"},
        Refused{"RecordEmpty", {"--record", ""}, "option --record needs a file name"},
        Refused{"RecordAFormatNotWritten",
                {"--record", "out.avi"},
                "--record out.avi: the recorder writes .gif and .mp4 files (a name with no "
                "extension is a GIF), not .avi"},
        Refused{"RecordAFormatNotWrittenInCapitals",
                {"--record=clip.PNG"},
                "--record clip.PNG: the recorder writes .gif and .mp4 files (a name with no "
                "extension is a GIF), not .png"},
        Refused{"KeysWithoutHeadless", {"--keys", "x"}, "--keys needs --headless"},
        Refused{"HeadlessWithoutKeys", {"--headless"}, "--headless needs --keys LIST"},
        Refused{"ScaleWhenHeadless",
                {"--headless", "--scale", "2", "--keys", "x"},
                "--scale and --fullscreen are for the window, not --headless"},
        Refused{"FullscreenWhenHeadless",
                {"--headless", "--keys", "x", "--fullscreen"},
                "--scale and --fullscreen are for the window, not --headless"},
        // One display at a time; what only the window does is refused in the terminal rather
        // than left undone.
        Refused{"TerminalAndHeadless",
                {"--terminal", "--headless", "--keys", "x"},
                "--terminal and --headless: one display at a time"},
        Refused{"ScaleInTheTerminal",
                {"--terminal", "--scale", "2"},
                "--scale and --fullscreen are for the window, not --terminal"},
        Refused{"FullscreenInTheTerminal",
                {"--fullscreen", "--terminal"},
                "--scale and --fullscreen are for the window, not --terminal"},
        Refused{"RecordPassInTheTerminal",
                {"--record-pass", "p.gif", "--terminal"},
                "--record-pass runs headless: no --terminal"},
        Refused{"TerminalTwice", {"--terminal", "--terminal"}, "option --terminal given twice"},
        Refused{"TerminalWithAValue", {"--terminal=yes"}, "option --terminal takes no value"},
        Refused{"RecordOnceWithoutRecord", {"--record-once"}, "--record-once needs --record FILE"},
        Refused{"RecordPassAndRecord",
                {"--record-pass", "p.gif", "--record", "r.gif"},
                "--record-pass and --record: one recording at a time"},
        Refused{"RecordPassHeadless",
                {"--record-pass", "p.gif", "--headless", "--keys", "x"},
                "--record-pass runs headless with keys of its own: no --headless, --keys, "
                "--scale or --fullscreen"},
        Refused{"RecordPassInAWindow",
                {"--scale", "2", "--record-pass", "p.gif"},
                "--record-pass runs headless with keys of its own: no --headless, --keys, "
                "--scale or --fullscreen"},
        Refused{"RecordPassAFormatNotWritten",
                {"--record-pass", "p.mkv"},
                "--record-pass p.mkv: the recorder writes .gif and .mp4 files (a name with no "
                "extension is a GIF), not .mkv"},
        Refused{"RecordPassEmpty", {"--record-pass="}, "option --record-pass needs a file name"},
        Refused{"RecordScaleWithoutRecord",
                {"--record-scale", "2"},
                "--record-scale needs --record FILE"},
        // The checks of the whole line, in their order.
        Refused{"KeysWithoutHeadlessBeforeRecordOnce",
                {"--keys", "x", "--record-once"},
                "--keys needs --headless"},
        Refused{"HeadlessWithoutKeysBeforeTheWindowOptions",
                {"--headless", "--scale", "2", "--record-once"},
                "--headless needs --keys LIST"},
        Refused{"TheWindowOptionsBeforeRecordOnce",
                {"--headless", "--keys", "x", "--fullscreen", "--record-once"},
                "--scale and --fullscreen are for the window, not --headless"},
        // An argument's own fault comes first, and the first of them is told.
        Refused{"UnknownOptionBeforeTheChecksOfTheLine",
                {"--keys", "x", "--bogus"},
                "unknown option '--bogus'"},
        Refused{"UnknownOptionBeforeHelp", {"--bogus", "--help"}, "unknown option '--bogus'"},
        Refused{"BadScaleBeforeHelp",
                {"--scale", "0", "--help"},
                "bad scale '0' (a whole number from 1 to 16)"},
        Refused{"FirstFaultTold",
                {"--scale", "0", "--bogus"},
                "bad scale '0' (a whole number from 1 to 16)"}),
    [](const auto& info) { return info.param.name; });

// A value that neither --scale nor --record-scale takes.
struct BadScale {
    const char* name;
    // Has to be bad for both options, as the test tries it with each. A number from 9 to 16 does
    // not belong here: --scale takes it and only --record-scale refuses it.
    std::string value;
    std::string shown; // in the message
    friend void PrintTo(const BadScale& c, std::ostream* os) { *os << c.name; }
};

// Runs each bad value through four lines, so a value needs to be listed only once.
class RefusesScale : public ::testing::TestWithParam<BadScale> {};

// Digits only, from 1 to 16 (to 8 for the recording), after a blank or an equals sign alike.
TEST_P(RefusesScale, NotAWholeNumberInItsRange) {
    const BadScale& c = GetParam();
    // Built from the shown form, not from the value: for the byte 1 the message holds the four
    // characters \x01.
    const std::string error = "bad scale '" + c.shown + "' (a whole number from 1 to 16)";
    EXPECT_EQ(parse({"--scale", c.value}).error, error);
    // With an empty value this line is --scale= and is expected to give the message about a bad
    // scale '', not the one about a missing value, which is for a --scale that ends the line.
    EXPECT_EQ(parse({"--scale=" + c.value}).error, error);
    const std::string record_error =
        "bad record scale '" + c.shown + "' (a whole number from 1 to 8)";
    // A recording is named as well, so that the number is the only fault in the line.
    EXPECT_EQ(parse({"--record", "r.gif", "--record-scale", c.value}).error, record_error);
    // The same with the number first: its fault has to be found when no --record has been read
    // yet.
    EXPECT_EQ(parse({"--record-scale=" + c.value, "--record", "r.gif"}).error, record_error);
}

// The recording's own limit: 8 is taken, 9 is not, though --scale takes it.
TEST(RefusesRecordScale, BeyondEight) {
    // The largest number taken, so the refusal of 9 on the next line marks the exact edge of the
    // range.
    EXPECT_EQ(parse({"--record", "r.gif", "--record-scale", "8"}).error, "");
    EXPECT_EQ(parse({"--record", "r.gif", "--record-scale", "9"}).error,
              "bad record scale '9' (a whole number from 1 to 8)");
}

// Several values would pass a more lenient reader: 0x10 is 16 in hexadecimal, and +3 and a 3 after
// a blank are taken by the usual library conversions. 17 is the first number past the range, and
// the twenty nines do not fit in 64 bits, so the reader has to refuse overflow and not wrap round
// into the range.
INSTANTIATE_TEST_SUITE_P(
    Values, RefusesScale,
    ::testing::Values(BadScale{"Empty", "", ""}, BadScale{"Zero", "0", "0"},
                      BadScale{"TooLarge", "17", "17"},
                      BadScale{"BeyondAnyNumber", "99999999999999999999", "99999999999999999999"},
                      BadScale{"Negative", "-3", "-3"}, BadScale{"WithAPlus", "+3", "+3"},
                      BadScale{"WithABlank", " 3", " 3"}, BadScale{"WithAUnit", "2x", "2x"},
                      BadScale{"Fraction", "1.5", "1.5"}, BadScale{"Hexadecimal", "0x10", "0x10"},
                      BadScale{"ControlCharacter", "\x01", "\\x01"},
                      // The value is whatever follows, even an option.
                      BadScale{"AnOption", "--fullscreen", "--fullscreen"}),
    [](const auto& info) { return info.param.name; });

// Splits at newlines and drops them. A blank line inside the text gives an empty string, while a
// newline at the very end adds no further line: "a\n\nb\n" gives a, an empty string and b.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The lines of --help that show an option: "  --data DIR          read the program's files...".
std::vector<std::string> option_lines() {
    // Two blanks and a dash pick out the options. The headings start at the margin, the exit
    // statuses have a digit after their blanks, and the lines on what a key list may hold are
    // indented further, so they all stay out.
    std::vector<std::string> shown;
    for (const std::string& line : lines_of(options::help("/opt/npp/share/npp-mnemo")))
        if (line.starts_with("  -")) shown.push_back(line);
    return shown;
}

TEST(Help, ShowsEveryOptionOfTheTableOnceInItsOrder) {
    const std::vector<std::string> shown = option_lines();
    // Stops the test when the counts differ, because the loop uses one index for both lists and
    // would run past the end of a shorter table.
    ASSERT_EQ(shown.size(), options::table().size());
    for (std::size_t i = 0; i < shown.size(); ++i) {
        const options::Option& o = options::table()[i];
        std::string named(o.name);
        // An option that takes a value is shown with the word for it, as in --data DIR; one
        // without a value is shown by its name alone.
        if (!o.value.empty()) named.append(" ").append(o.value);
        // The blank at the end makes sure that the name stops there; without it a longer name with
        // the same beginning would pass.
        EXPECT_TRUE(shown[i].starts_with("  " + named + " ")) << shown[i];
        // The help has to close the line, so the table's text must fit on one line with nothing
        // after it.
        EXPECT_TRUE(shown[i].ends_with(o.help)) << shown[i];
    }
}

// Each option --help shows is one the line may hold: alone, or with a value after it.
TEST(Help, ShowsOnlyOptionsThatAreTaken) {
    for (const std::string& line : option_lines()) {
        // The search starts at 2 to pass over the indent. In "  --data DIR" the next blank is at
        // 8, so the name is the 6 characters from 2 on.
        const std::size_t end = line.find(' ', 2);
        const std::string name = line.substr(2, end - 2);
        // A value's word follows after one blank, the help after two or more. After --data the
        // second character is the D of DIR, so it takes a value; after --quick it is another
        // blank, so it does not. This rests on help never printing fewer than two blanks before
        // the help column.
        const bool with_value = line[end + 1] != ' ';
        // The value 1 is a number in range for the scales and will do as a file name, a directory
        // or a key.
        const options::Parsed got =
            with_value ? parse({name, "1"}) : parse(std::vector<std::string>{name});
        // Other errors are let through, since an option alone may still break a rule of the whole
        // line: --keys 1 is refused for want of --headless, and that is no disagreement with the
        // table. Only these three messages would mean that the help shows an option, or its value,
        // in a way the parser does not know.
        EXPECT_FALSE(got.error.starts_with("unknown option")) << line;
        EXPECT_FALSE(got.error.ends_with("needs a value")) << line;
        EXPECT_FALSE(got.error.ends_with("takes no value")) << line;
    }
}

// The part of --help that the table makes, byte for byte: the help in one column two blanks
// after the longest option, the window's, the terminal's and the headless run's options under
// their headings.
TEST(Help, ShowsTheOptionsUnderTheirHeadingsInOneColumn) {
    const std::string text = options::help("/opt/npp/share/npp-mnemo");
    // The two newlines before --data tie the search to the start of the option list, as the usage
    // line names --data too.
    const std::size_t first = text.find("\n\n  --data");
    const std::size_t keys = text.find("\n\nKeys:\n");
    // Both positions go into the arithmetic at the end of the test, where npos + 2 would wrap
    // round to 1 and compare some unrelated stretch of text.
    ASSERT_NE(first, std::string::npos);
    ASSERT_NE(keys, std::string::npos);
    // What a key list may hold, a text of its own, comes under --keys as it is.
    const auto keys_option = std::find_if(options::table().begin(), options::table().end(),
                                          [](const auto& o) { return o.name == "--keys"; });
    // The iterator is followed on the next line, so the test must stop here if the table has no
    // --keys.
    ASSERT_NE(keys_option, options::table().end());
    // Taken from the table and put into the expected text below, so this test fixes where the key
    // list's explanation stands but, apart from its opening words, not what it says.
    const std::string_view keys_more = keys_option->more;
    EXPECT_TRUE(keys_more.starts_with("                      a key name")) << keys_more;
    // The column follows from the longest options, --record-pass FILE and --save-to-pictures, both
    // 18 characters: an indent of 2, then 18, then 2 blanks put the help at 22. A longer option
    // would move every line here and the explanation of the key list with them. The options
    // without a heading are split: most come first, while --help and --version follow the headless
    // ones.
    const std::string want =
        "  --data DIR          read the program's files from DIR\n"
        "  --record FILE       record the run, as FILE.gif or FILE.mp4, at the program's own pace\n"
        "  --record-pass FILE  record one pass of the animation alone, headless, as a seamless "
        "loop\n"
        "  --record-once       make the recording play once (it loops for ever otherwise)\n"
        "  --record-scale N    record each pixel as an N x N block, N from 1 (the default) to 8\n"
        "  --quick             a key typed during the animation ends its pass at once\n"
        "\n"
        "Window options:\n"
        "  --scale N           show the 640 x 480 screen N times as large (default: as large as "
        "fits)\n"
        "  --fullscreen        start in full screen\n"
        "  --save-to-pictures  F12 saves into the pictures folder first (as the desktop starts "
        "it)\n"
        "\n"
        "Terminal options:\n"
        "  --terminal          show the run in this terminal (the default where no display is "
        "named)\n"
        "\n"
        "Headless options:\n"
        "  --headless          no window: a virtual screen and clock, keys typed from LIST\n"
        "  --keys LIST         tokens separated by blanks or commas:\n" +
        std::string(keys_more) +
        "  --help              show this text\n"
        "  --version           show the version\n";
    // Starts after the two newlines found before --data and runs through the first newline before
    // Keys:, which ends the --version line. With first at 100 and keys at 900 it takes 799
    // characters, from 102 to 900; the blank line after them is left out.
    EXPECT_EQ(text.substr(first + 2, keys + 1 - (first + 2)), want);
}

TEST(Help, NamesRecordInTheExitStatusesOfABadOptionAndAnOutputNotWritten) {
    const std::string text = options::help("/opt/npp/share/npp-mnemo");
    // Searching from this heading on keeps lines from earlier in the help from being mistaken for
    // a status.
    const std::size_t section = text.find("\nExit status:\n");
    ASSERT_NE(section, std::string::npos);
    const std::vector<std::string> lines = lines_of(text.substr(section));
    // Gives the first line for that status, or an empty string if there is none. The blank after
    // the number matters: without it a search for 1 could find the line for 130.
    const auto status = [&](const std::string& number) {
        for (const std::string& line : lines)
            if (line.starts_with("  " + number + " ")) return line;
        return std::string();
    };
    EXPECT_EQ(status("2"), "  2     a bad option, or a --record FILE that cannot be made");
    EXPECT_EQ(status("3"),
              "  3     an output asked for (shot:, dump:, --record) could not be written");
    // For these statuses only the presence of a line is checked; their wording is free to change.
    for (const char* number : {"0", "1", "130"}) EXPECT_NE(status(number), "") << number;
}

// The data directory is the one given: the one the program really uses, whatever the build
// named.
TEST(Help, StartsWithTheUsageAndNamesTheInstalledDataDirectory) {
    const std::string text = options::help("/opt/npp/share/npp-mnemo");
    EXPECT_TRUE(text.starts_with("usage: npp-mnemo [--data DIR]")) << text;
    // The full stop and the newline are part of the search, so the directory has to be shown whole
    // and as the last thing on its line.
    EXPECT_NE(text.find("the installed /opt/npp/share/npp-mnemo.\n"), std::string::npos);
    EXPECT_TRUE(text.ends_with("\n")) << text;
}

} // namespace
