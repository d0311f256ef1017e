// The window's title while a key waits.
#include "window/key_hint.h"

#include "process/program_name.h"

namespace key_hint {
namespace {

// The program cannot be asked how long its pass has yet to run: the title says when, not in
// how long.
constexpr const char* waiting = "npp-mnemo \u2014 a key is waiting: it is read when this pass ends";
constexpr const char* waiting_without_quick =
    "npp-mnemo \u2014 a key is waiting: it is read when this pass ends; run with --quick to skip "
    "the wait";

} // namespace

const char* Title::at(std::int64_t t, std::size_t queued) {
    if (!watch_.long_wait(t, queued)) return host::program_name;
    return quick_ ? waiting : waiting_without_quick;
}

} // namespace key_hint
