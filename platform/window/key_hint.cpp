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
    while (typed_at_.size() > queued) typed_at_.pop_front();
    const bool long_wait = !typed_at_.empty() && t - typed_at_.front() >= after_us;
    changes_at_ = typed_at_.empty() || long_wait ? INT64_MAX : typed_at_.front() + after_us;
    if (!long_wait) return host::program_name;
    return quick_ ? waiting : waiting_without_quick;
}

} // namespace key_hint
