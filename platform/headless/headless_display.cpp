// The headless display. Its clock moves only in the program's waits; the typist's tokens are
// carried out when the program's clock has reached their time at one of its waits, or at once
// when it waits for a key that has not been typed yet. A key token hands control back to the
// program before the next token is looked at, so each key is acted on before what follows it.
// Keys due during a delay go into the keyboard buffer at their time, as a typist's would.
#include "headless/headless_display.h"

#include "pc/keyboard.h"
#include "pc/machine.h"
#include "process/data_dir.h"
#include "process/ending.h"
#include "process/output_file.h"
#include "process/report.h"
#include "video/render.h"

#include <algorithm>

namespace host {
namespace {

class HeadlessDisplay final : public Display {
  public:
    explicit HeadlessDisplay(std::vector<script::Token> tokens) : tokens_(std::move(tokens)) {}

    bool detect() override { return true; }
    void open() override { open_ = true; }
    bool is_open() const override { return open_; }
    std::int64_t now() override { return clock_; }

    bool wait_for_key() override { return wait(INT64_MAX, true); }
    void wait_until(std::int64_t until_us) override { wait(until_us, false); }

    void finish() override {
        // The program ended first: what the typist still had to look at, it looks at now.
        while (next_ < tokens_.size()) {
            const script::Token& t = tokens_[next_++];
            if (t.kind != script::Token::Kind::key) carry_out(t);
        }
    }

  private:
    bool wait(std::int64_t until_us, bool for_key) {
        // A read that finds a code already typed does not wait: the typist looks on only once
        // the program has taken what it typed (the second code of an arrow key included).
        if (for_key && keyboard::wait_over()) return true;
        for (;;) {
            bool typed = false;
            while (!typed && next_ < tokens_.size() && tokens_[next_].at_us <= clock_)
                typed = carry_out(tokens_[next_++]);
            // The script is over and nothing it typed is left for the program, or the machine
            // is paused with no key left to go on: the run ends as closing the window would.
            if (next_ == tokens_.size() && (!keyboard::waiting() || keyboard::paused())) end_run();
            // A delay ends early when a pause begins, to be held where the program waits.
            if (for_key ? keyboard::wait_over() : clock_ >= until_us || keyboard::paused())
                return true;
            if (next_ == tokens_.size()) { // only keys already typed are left: the delay runs out
                clock_ = until_us;
                return true;
            }
            const std::int64_t due = tokens_[next_].at_us;
            if (!for_key && due >= until_us) { // a delay ending at that moment returns first
                clock_ = until_us;
                return true;
            }
            clock_ = std::max(clock_, due);
        }
    }

    // Carries out one token; true when it typed a key.
    bool carry_out(const script::Token& t) {
        switch (t.kind) {
        case script::Token::Kind::key:
            keyboard::press(t.key);
            return true;
        case script::Token::Kind::shot:
            save_shot(t.path);
            return false;
        case script::Token::Kind::dump:
            save_dump(t.path);
            return false;
        }
        return false;
    }

    static void save_shot(const std::string& path) {
        std::string png, error = data_dir::unreachable(path);
        if (!error.empty() || !render::encode_png(render::frame(pc::machine.video), png, error) ||
            !output_file::replace(path, png, error))
            not_written(path, error);
    }

    static void save_dump(const std::string& path) {
        std::string error = data_dir::unreachable(path);
        if (!error.empty() || !output_file::replace(path, render::dump(pc::machine.video), error))
            not_written(path, error);
    }

    // The run goes on; its status tells that something asked for is missing.
    static void not_written(const std::string& path, const std::string& error) {
        report::warn("%s: %s", path.c_str(), error.c_str());
        ending::output_failed();
    }

    // The program waits before it opens the screen only at the prompt of its failed start-up,
    // which ends the run with the failure's own status however the prompt ends.
    [[noreturn]] void end_run() const {
        ending::end_run(open_ ? exit_status::normal : exit_status::failed_start);
    }

    std::vector<script::Token> tokens_;
    std::size_t next_ = 0;
    std::int64_t clock_ = 0;
    bool open_ = false;
};

} // namespace

std::unique_ptr<Display> make_headless_display(std::vector<script::Token> tokens) {
    return std::make_unique<HeadlessDisplay>(std::move(tokens));
}

} // namespace host
