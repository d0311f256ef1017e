// Reading the command line: the options it takes, the lines it refuses with the messages it
// gives, and --help made from the same table of options.
#include "start/options.h"

#include "start/recorded_help.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

using options::Options;
using Action = Options::Action;
using testing_support::help_mismatch;

// The views borrow the characters of args, so args has to stay alive for the whole call; a braced
// list written at a call lasts to the end of that full expression, which is long enough. The list
// holds only what follows the program's name, so an empty one is a line with no arguments.
options::Parsed parse(const std::vector<std::string>& args) {
    const std::vector<std::string_view> views(args.begin(), args.end());
    return options::parse(views);
}

// Whatever is neither run nor help comes out as "version", so a further Action needs a branch of
// its own here to be told apart in a failure's message.
const char* action_name(Action a) {
    return a == Action::run ? "run" : a == Action::help ? "help" : "version";
}

} // namespace

namespace options {

// GoogleTest finds this by argument-dependent lookup, which is why it stands in the namespace of
// Options and not in the unnamed one around it. An option not given prints as none and one given
// an empty value as '', so --data= and no --data at all look different in a failure. The flags
// print as 0 or 1, and captions as its number.
void PrintTo(const Options& o, std::ostream* os) {
    *os << "{" << action_name(o.action) << ", data " << (o.data ? "'" + *o.data + "'" : "none")
        << ", headless " << o.headless << ", keys '" << o.keys << "', record "
        << (o.record ? "'" + *o.record + "'" : "none") << ", record once " << o.record_once
        << ", record pass " << o.record_pass << ", record scale " << o.record_scale << ", mp4 "
        << o.record_mp4 << ", scale " << o.scale << ", fullscreen " << o.fullscreen << ", quick "
        << o.quick << ", save to pictures " << o.save_to_pictures << ", captions "
        << static_cast<int>(o.captions) << "}";
}

} // namespace options

namespace {

// The options a line is to give, from the defaults: Want().headless("x").record("r.gif").
struct Want {
    // Starts from the defaults Options itself gives, so a field that no step below touches is
    // expected to keep its default.
    Options o;
    Want data(std::string dir) {
        return with([&](Options& w) { w.data = dir; });
    }
    // Sets the flag and the keys together, since a line that is taken with --headless has --keys
    // as well, in either order: "--keys=x --headless" is Want().headless("x").
    Want headless(std::string keys) {
        return with([&](Options& w) {
            w.headless = true;
            w.keys = keys;
        });
    }
    // The keys without the headless flag. A finished line with just these is refused, but --help
    // after --keys ends the reading before that check, and the keys already read stay in the
    // options.
    Want keys(std::string keys) {
        return with([&](Options& w) { w.keys = keys; });
    }
    // Leaves record_mp4 false, which is right for a GIF; a name that ends in .mp4 needs mp4() in
    // the chain too, because the format is not worked out here from the name.
    Want record(std::string file) {
        return with([&](Options& w) { w.record = file; });
    }
    Want once() {
        return with([](Options& w) { w.record_once = true; });
    }
    // The file goes into the same field that --record fills, and record_pass alone tells the two
    // options apart.
    Want record_pass(std::string file) {
        return with([&](Options& w) {
            w.record = file;
            w.record_pass = true;
        });
    }
    Want mp4() {
        return with([](Options& w) { w.record_mp4 = true; });
    }
    // A field apart from that of scale(): this one enlarges the recording and has a limit of 8,
    // where the window's goes to 16.
    Want record_scale(int n) {
        return with([&](Options& w) { w.record_scale = n; });
    }
    Want captions(Options::Captions c) {
        return with([&](Options& w) { w.captions = c; });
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
    Want plain() {
        return with([](Options& w) { w.plain = true; });
    }
    // Changes the action only. What the options before --help have set stays expected, as in
    // Want().keys("x").help().
    Want help() {
        return with([](Options& w) { w.action = Action::help; });
    }
    Want version() {
        return with([](Options& w) { w.action = Action::version; });
    }

  private:
    // Works on a copy and returns it, so the Want it is called on is unchanged and the steps can
    // be chained on temporaries. The lambdas above hold their parameters by reference, which is
    // sound because change is called here, before the step that owns those parameters returns.
    template <class Change> Want with(Change change) {
        Want w = *this;
        change(w.o);
        return w;
    }
};

struct Taken {
    // Becomes the last part of the test's name, so it may hold only letters, digits and
    // underscores and must differ from the other names in its table.
    const char* name;
    // The arguments as the shell would hand them over, already split and without the program's
    // name; {"--data", ""} and {"--data="} both carry an empty value, while {"--data"} carries
    // none.
    std::vector<std::string> args;
    Want want;
    // Makes GoogleTest show a parameter by its name; without it the fallback is a dump of the
    // object's bytes.
    friend void PrintTo(const Taken& c, std::ostream* os) { *os << c.name; }
};

class Takes : public ::testing::TestWithParam<Taken> {};

TEST_P(Takes, TheOptionsGiven) {
    const Taken& c = GetParam();
    const options::Parsed got = parse(c.args);
    // An empty error is how a line that is taken is told from one refused. The check is an EXPECT,
    // so after a refusal the options are still compared and shown beside the message.
    EXPECT_EQ(got.error, "");
    // Compares the whole Options, so a row also fails when an option sets a field it has no
    // business with, not only when its own field is wrong.
    EXPECT_EQ(got.options, c.want.o);
}

// Each row runs as a test of its own, such as Lines/Takes.TheOptionsGiven/Data, named by the
// lambda at the end. To trace one: "--data=a=b" is cut at its first equals sign into the name
// --data and the value "a=b". HelpTwice is no repeated option, because the reading is over at -h
// and --help is never reached.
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
        Taken{"CaptionsInEnglish",
              {"--captions", "en", "--record", "r.gif"},
              Want().record("r.gif").captions(Options::Captions::en)},
        Taken{"CaptionsInUkrainianForAPassAsMp4",
              {"--record-pass", "p.mp4", "--captions=uk"},
              Want().record_pass("p.mp4").mp4().captions(Options::Captions::uk)},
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
        Taken{"Plain", {"--plain"}, Want().plain()},
        Taken{"PlainInTheTerminalRecorded",
              {"--terminal", "--plain", "--record", "r.gif"},
              Want().terminal().plain().record("r.gif")},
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

struct Named {
    const char* name;
    // Passed on as an argument of its own and expected back unchanged in options.record, with its
    // directory and its capitals.
    std::string file;
    bool mp4; // else a GIF
    friend void PrintTo(const Named& c, std::ostream* os) { *os << c.name; }
};

class RecordingName : public ::testing::TestWithParam<Named> {};

// The format is what the name says, for either option: its extension, or the whole name when
// that is ".mp4" or ".gif"; no extension at all is a GIF.
TEST_P(RecordingName, ChoosesTheFormat) {
    const Named& c = GetParam();
    // Runs each name through both options, so that they cannot come to differ in how they choose a
    // format; the option streamed into each check says which of the two failed.
    for (const char* option : {"--record", "--record-pass"}) {
        const options::Parsed got = parse({option, c.file});
        EXPECT_EQ(got.error, "") << option;
        // The field is an optional, and an empty optional equals no string, so this checks both
        // that a file was set and that its name was not altered.
        EXPECT_EQ(got.options.record, c.file) << option;
        EXPECT_EQ(got.options.record_mp4, c.mp4) << option;
    }
}

// The rows for a name that is nothing but ".mp4" matter because std::filesystem takes a leading
// dot as the mark of a hidden file and gives such a name no extension; going by extension() alone
// would make it a GIF. By contrast "..mp4" does have the extension .mp4, "clips.mp4/run" is judged
// by "run", and ".mp4x" is neither the whole name ".mp4" nor a name with an extension, so it is a
// GIF.
INSTANTIATE_TEST_SUITE_P(
    Names, RecordingName,
    ::testing::Values(
        Named{"Mp4", "run.mp4", true}, Named{"Gif", "run.gif", false},
        Named{"NoExtension", "run", false}, Named{"Mp4Alone", ".mp4", true},
        Named{"Mp4AloneInCapitals", ".MP4", true}, Named{"Mp4AloneInMixedCase", ".Mp4", true},
        Named{"Mp4AloneInADirectory", "dir/.mp4", true},
        Named{"Mp4AloneInAnAbsoluteDirectory", "/tmp/clips/.mp4", true},
        Named{"GifAlone", ".gif", false}, Named{"GifAloneInCapitals", ".GIF", false},
        Named{"GifAloneInADirectory", "dir/.gif", false},
        // The last extension speaks, and only the file's own name.
        Named{"Mp4AloneThenGif", ".mp4.gif", false}, Named{"GifAloneThenMp4", ".gif.mp4", true},
        Named{"Mp4AfterTwoDots", "..mp4", true},
        Named{"Mp4InTheDirectoryOnly", "clips.mp4/run", false},
        Named{"Mp4AloneAsTheDirectory", ".mp4/run", false}, Named{"Mp4WithoutItsDot", "mp4", false},
        // A hidden name that says no format is a GIF, as a name with no extension.
        Named{"HiddenWithoutAnExtension", ".run", false},
        Named{"Mp4AloneWithMore", ".mp4x", false}),
    [](const auto& info) { return info.param.name; });

struct Refused {
    const char* name;
    std::vector<std::string> args;
    // The whole message, compared to the letter. It does not hold the program's name in front or
    // the hint at --help after it, which standard error shows around it when the program itself
    // runs.
    std::string error;
    friend void PrintTo(const Refused& c, std::ostream* os) { *os << c.name; }
};

class Refuses : public ::testing::TestWithParam<Refused> {};

// Only the message is checked; what the options hold after a refusal is left open, so nothing
// should be built on it.
TEST_P(Refuses, TheLineWithItsMessage) {
    EXPECT_EQ(parse(GetParam().args).error, GetParam().error);
}

// Where a line has several faults, the row pins which is told. "--headless --scale 2
// --record-once" lacks keys, mixes the window with headless and has no --record; the missing keys
// win. A control character or a byte that is not UTF-8 is shown as an escape, so a tab is expected
// as the four characters \x09, written with two backslashes in the literal. In a literal, \x takes
// every hexadecimal digit that follows, so the character after \x01 must not be one; the g of
// "gus" ends it. The extension is told in small letters, the name as given.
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
        Refused{"PlainAndHeadless",
                {"--headless", "--keys", "x", "--plain"},
                "--plain and --headless: one display at a time"},
        Refused{"ScalePlain",
                {"--plain", "--scale=2"},
                "--scale and --fullscreen are for the window, not --plain"},
        Refused{"RecordPassPlain",
                {"--plain", "--record-pass", "p.gif"},
                "--record-pass runs headless: no --plain"},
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
        // A name that says a format of its own after one the recorder writes.
        Refused{"RecordMp4AloneThenAFormatNotWritten",
                {"--record", "dir/.mp4.avi"},
                "--record dir/.mp4.avi: the recorder writes .gif and .mp4 files (a name with no "
                "extension is a GIF), not .avi"},
        Refused{"RecordScaleWithoutRecord",
                {"--record-scale", "2"},
                "--record-scale needs --record FILE"},
        Refused{"CaptionsWithoutARecording",
                {"--headless", "--keys", "x", "--captions", "en"},
                "--captions needs --record FILE or --record-pass FILE"},
        Refused{"CaptionsInAnotherLanguage",
                {"--record", "r.gif", "--captions", "de"},
                "bad captions 'de' (en or uk)"},
        Refused{"CaptionsInCapitals",
                {"--record", "r.gif", "--captions", "EN"},
                "bad captions 'EN' (en or uk)"},
        Refused{
            "CaptionsEmpty", {"--record", "r.gif", "--captions="}, "bad captions '' (en or uk)"},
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

struct BadScale {
    const char* name;
    // Has to be bad for both ranges, 1 to 16 and 1 to 8, because the same row is tried with
    // --scale and --record-scale. A 9 would not do, as --scale takes it.
    std::string value;
    // Differs from value only for the control character: the single byte 1 is shown as the four
    // characters \x01.
    std::string shown; // in the message
    friend void PrintTo(const BadScale& c, std::ostream* os) { *os << c.name; }
};

class RefusesScale : public ::testing::TestWithParam<BadScale> {};

// Digits only, from 1 to 16 (to 8 for the recording), after a blank or an equals sign alike.
TEST_P(RefusesScale, NotAWholeNumberInItsRange) {
    const BadScale& c = GetParam();
    const std::string error = "bad scale '" + c.shown + "' (a whole number from 1 to 16)";
    // An empty value here is still an argument, so the Empty row expects "bad scale ''" and not
    // the message about a missing value.
    EXPECT_EQ(parse({"--scale", c.value}).error, error);
    // The same value joined to the name. For the Empty row this is "--scale=", where the equals
    // sign makes the value present though empty, so the message is the same.
    EXPECT_EQ(parse({"--scale=" + c.value}).error, error);
    // Differs from the other message in the option it names and in the upper end of the range.
    const std::string record_error =
        "bad record scale '" + c.shown + "' (a whole number from 1 to 8)";
    // --record is on the line so that the scale is its only fault; --record-scale without a
    // recording is refused for that reason as well.
    EXPECT_EQ(parse({"--record", "r.gif", "--record-scale", c.value}).error, record_error);
    // Here the scale comes before --record, which shows that its value is judged the same way
    // whichever of the two is read first.
    EXPECT_EQ(parse({"--record-scale=" + c.value, "--record", "r.gif"}).error, record_error);
}

// The recording's own limit: 8 is taken, 9 is not, though --scale takes it.
TEST(RefusesRecordScale, BeyondEight) {
    // Checks only that 8 is not refused; that the number reaches the options is checked by the
    // RecordScale row of Takes.
    EXPECT_EQ(parse({"--record", "r.gif", "--record-scale", "8"}).error, "");
    EXPECT_EQ(parse({"--record", "r.gif", "--record-scale", "9"}).error,
              "bad record scale '9' (a whole number from 1 to 8)");
}

// Several rows are values that a lenient number reader would let through: strtol skips the blank
// of " 3", accepts "+3", stops after the 2 of "2x" and after the 1 of "1.5", and with base 0 reads
// "0x10" as 16, the largest scale allowed. The row of twenty nines is larger than
// 18446744073709551615, the most 64 bits can hold, so it must be refused and not wrap round to
// some number in the range.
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

// The lines come without their newlines. Blank lines inside the text are kept, but the newline
// that ends the text adds no empty line: "a\n\nb\n" gives "a", "" and "b".
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The lines of --help that show an option: "  --data DIR          read the program's files...".
std::vector<std::string> option_lines() {
    // An option's line is known by its start alone, two blanks and a dash. Any other line of the
    // help laid out like that would be counted as an option and upset the comparison with the
    // table.
    std::vector<std::string> shown;
    for (const std::string& line : lines_of(options::help("/opt/npp/share/npp-mnemo")))
        if (line.starts_with("  -")) shown.push_back(line);
    return shown;
}

TEST(Help, ShowsEveryOptionOfTheTableOnceInItsOrder) {
    const std::vector<std::string> shown = option_lines();
    // An ASSERT, because the loop uses one index for both lists and must not run past the shorter.
    // Equal sizes, with line i matched to entry i, are also what proves that no option is missing,
    // shown twice or out of order.
    ASSERT_EQ(shown.size(), options::table().size());
    for (std::size_t i = 0; i < shown.size(); ++i) {
        const options::Option& o = options::table()[i];
        std::string named(o.name);
        // An option that takes a value is shown with the value's name after one blank, as in
        // "--data DIR"; an empty value in the table marks an option that takes none.
        if (!o.value.empty()) named.append(" ").append(o.value);
        // The blank at the end closes the name: without it "  --record" would also match the start
        // of a line for --record-once or --record-scale.
        EXPECT_TRUE(shown[i].starts_with("  " + named + " ")) << shown[i];
        // Only the end of the line is compared, so the column where the explanations begin may
        // move, but each explanation has to be on the same line as its option.
        EXPECT_TRUE(shown[i].ends_with(o.help)) << shown[i];
    }
}

// Each option --help shows is one the line may hold: alone, or with a value after it.
TEST(Help, ShowsOnlyOptionsThatAreTaken) {
    for (const std::string& line : option_lines()) {
        // The search starts after the two blanks of the indent, or it would stop at the first of
        // them. In "  --data DIR" it finds index 8, so the name is the six characters from index
        // 2, "--data". The name has to have a blank after it, as the test above requires.
        const std::size_t end = line.find(' ', 2);
        const std::string name = line.substr(2, end - 2);
        // One blank after the name and then a word means a value; a second blank means the gap
        // before the explanation. For "  --data DIR" the character at index 9 is D, so a value is
        // given. An option without a value therefore needs at least two blanks before its
        // explanation.
        const bool with_value = line[end + 1] != ' ';
        // The value "1" need not be a good one, and the line need not be complete: "--captions 1"
        // is refused as bad captions and "--keys 1" for want of --headless. Such refusals pass,
        // since they show that the option is known.
        const options::Parsed got =
            with_value ? parse({name, "1"}) : parse(std::vector<std::string>{name});
        EXPECT_FALSE(got.error.starts_with("unknown option")) << line;
        // Fails when the help shows an option without a value that the reading demands. The
        // refusal of a lone --headless, "--headless needs --keys LIST", has another ending and
        // does not count.
        EXPECT_FALSE(got.error.ends_with("needs a value")) << line;
        // The opposite case: the help shows a value for an option that takes none.
        EXPECT_FALSE(got.error.ends_with("takes no value")) << line;
    }
}

// The whole text, as help.txt records it (recorded_help.h says how to refresh it), naming the
// installed data directory given: the one the program really uses, whatever the build named.
TEST(Help, IsTheRecordedTextNamingTheDataDirectoryGiven) {
    // The directory must be the same text in both places: help writes it into its text, and
    // help_mismatch looks for it there to put the recorded directory in its place. It is
    // deliberately unlike the recorded /usr/share/npp-mnemo, so the comparison depends on the
    // argument being used.
    const std::string why =
        help_mismatch(options::help("/opt/npp/share/npp-mnemo"), "/opt/npp/share/npp-mnemo");
    // Empty means the texts agree; otherwise why holds the lines that differ, and they are printed
    // with the failure.
    EXPECT_TRUE(why.empty()) << why;
}

} // namespace
