// The recording display: samples of the screen at the program's waits, into the recorder;
// the end of the run, by return, exit or signal, finishes the recording.
#include "recording/recording_display.h"

#include "pc/keyboard.h"
#include "process/ending.h"
#include "process/report.h"

#include <mutex>
#include <optional>

namespace host {
namespace {

// The recording, shared by the display and the end of the run, which may come on the signal
// thread while the main thread is anywhere in the program.
struct Recording {
    std::mutex lock; // the recorder's: samples and the end of the recording
    std::unique_ptr<recorder::Recorder> recorder;
    std::unique_ptr<Display> shown;
    bool real_clock;
    bool pass_only;
    std::int64_t start_us = 0;               // the display's moment that is the recording's 0
    std::optional<std::int64_t> pass_end_us; // where such a pass ended, in the recording's clock

    // The display's clock as the recording's.
    std::int64_t now() const { return shown->now() - start_us; }

    void report() const { report::warn("cannot record the run: %s", recorder->error().c_str()); }

    // A signal ends the run: the screen is not looked at again, the recording ends with the
    // last screen sampled.
    bool finish_on_signal() {
        bool written;
        {
            const std::lock_guard<std::mutex> hold(lock);
            const std::int64_t end = real_clock ? now() : recorder->latest_us();
            written = recorder->finish(end);
        }
        if (!written) report();
        return written;
    }
};

class RecordingDisplay final : public Display {
  public:
    explicit RecordingDisplay(std::shared_ptr<Recording> recording) : r_(std::move(recording)) {
        ending::at_signal([r = r_] { return r->finish_on_signal(); });
    }

    bool detect() override { return r_->shown->detect(); }
    void open() override { r_->shown->open(); }
    bool is_open() const override { return r_->shown->is_open(); }
    std::int64_t now() override { return r_->shown->now(); }

    bool wait_for_key() override {
        // The machine held by a pause is no read of the program's: a pass goes on after it.
        if (!r_->pass_only || keyboard::paused()) {
            sample();
        } else if (r_->recorder->sampled()) {
            // The pass is over: what the program draws now is not part of it.
            r_->pass_end_us = r_->now();
            ending::end_run(exit_status::normal); // the recording is finished at the end
        } // else the pass, recorded alone, has not begun: the screens before it are left out
        return r_->shown->wait_for_key();
    }
    void wait_until(std::int64_t until_us) override {
        // A pass recorded alone begins at its first timed wait.
        if (r_->pass_only && !r_->recorder->sampled()) r_->start_us = r_->shown->now();
        sample();
        r_->shown->wait_until(until_us);
    }

    void finish() override {
        bool written = true, whole = true;
        {
            const std::lock_guard<std::mutex> hold(r_->lock);
            const bool reported = r_->recorder->failed();
            // A run that failed (the program's failure path, a display that could not go on)
            // leaves no recording, nor does a pass recorded alone that never came to its end.
            whole = !r_->pass_only || r_->pass_end_us || reported;
            if (!whole) {
                r_->recorder->abandon("the run ended before a whole pass of the animation");
            } else if (ending::status() == exit_status::failed_start) {
                r_->recorder->abandon();
            } else {
                // A run that ended before its first wait has its screen of that moment; a pass
                // recorded alone ends where the pass did.
                if (!r_->recorder->sampled()) r_->recorder->sample(r_->now());
                const std::int64_t end = r_->pass_end_us.value_or(r_->now());
                written = r_->recorder->finish(end) || reported;
            }
        }
        r_->shown->finish();
        if (!whole) {
            r_->report();
            ending::run_failed();
        } else if (!written) {
            // The normal end's status becomes that of an output not written.
            r_->report();
            ending::output_failed();
        }
    }

  private:
    // The screen as the program's wait finds it, into the recording.
    void sample() {
        bool written;
        {
            const std::lock_guard<std::mutex> hold(r_->lock);
            written = r_->recorder->sample(r_->now());
        }
        if (!written) {
            r_->report();
            ending::end_run(exit_status::output_not_written); // the display is closed at the end
        }
    }

  private:
    std::shared_ptr<Recording> r_;
};

} // namespace

std::unique_ptr<Display> make_recording_display(std::unique_ptr<Display> shown,
                                                std::unique_ptr<recorder::Recorder> recorder,
                                                bool real_clock, bool pass_only) {
    auto recording = std::make_shared<Recording>();
    recording->recorder = std::move(recorder);
    recording->shown = std::move(shown);
    recording->real_clock = real_clock;
    recording->pass_only = pass_only;
    return std::make_unique<RecordingDisplay>(std::move(recording));
}

} // namespace host
