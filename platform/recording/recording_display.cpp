// The recording display: samples of the screen at the program's waits, into the GIF recorder;
// the end of the run, by return, exit or signal, finishes the GIF.
#include "recording/recording_display.h"

#include "pc/machine.h"
#include "process/exit_status.h"
#include "process/terminal.h"

#include <pthread.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

namespace host {
namespace {

sigset_t end_signals() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    return set;
}

class RecordingDisplay final : public Display {
  public:
    RecordingDisplay(std::unique_ptr<Display> shown,
                     std::unique_ptr<gif_recorder::Recorder> recorder, bool real_clock)
        : shown_(std::move(shown)), recorder_(std::move(recorder)), real_clock_(real_clock) {
        // Blocked here and so in every thread started later (SDL's among them): the signals
        // come to the watcher alone, never into the middle of a sample.
        const sigset_t set = end_signals();
        pthread_sigmask(SIG_BLOCK, &set, nullptr);
        std::thread([this] { watch_signals(); }).detach();
    }

    bool detect() override { return shown_->detect(); }
    void open() override { shown_->open(); }
    bool is_open() const override { return shown_->is_open(); }
    std::int64_t now() override { return shown_->now(); }

    bool wait(std::int64_t until_us, bool for_key) override {
        bool written;
        {
            const std::lock_guard<std::mutex> hold(lock_);
            written = recorder_->sample(pc::machine.video, shown_->now());
        }
        if (!written) {
            report();
            std::exit(exit_status::output_not_written); // the display is closed at exit
        }
        return shown_->wait(until_us, for_key);
    }

    void finish() override {
        bool written;
        {
            const std::lock_guard<std::mutex> hold(lock_);
            const bool reported = recorder_->failed();
            // A run that ended before its first wait has its screen of that moment.
            if (!recorder_->sampled()) recorder_->sample(pc::machine.video, shown_->now());
            written = recorder_->finish(shown_->now()) || reported;
        }
        shown_->finish();
        if (!written) {
            // Called at exit: the normal end's status becomes that of an output not written.
            report();
            exit_status::output_failed();
        }
    }

  private:
    void report() const {
        std::fprintf(stderr, "%s: cannot record the run: %s\n", program_name,
                     recorder_->error().c_str());
    }

    void watch_signals() {
        const sigset_t set = end_signals();
        int sig = 0;
        while (sigwait(&set, &sig) != 0) {
        }
        bool written;
        {
            const std::lock_guard<std::mutex> hold(lock_);
            // The main thread may be anywhere in the program: the screen is not looked at
            // again, the recording ends with the last screen sampled.
            const std::int64_t end = real_clock_ ? shown_->now() : recorder_->latest_us();
            written = recorder_->finish(end);
        }
        if (!written) report();
        terminal::put_back();
        if (!written) _exit(exit_status::output_not_written);
        // Ended by the signal itself, as without a recording.
        std::signal(sig, SIG_DFL);
        sigset_t one;
        sigemptyset(&one);
        sigaddset(&one, sig);
        pthread_sigmask(SIG_UNBLOCK, &one, nullptr);
        raise(sig);
        _exit(128 + sig);
    }

    std::unique_ptr<Display> shown_;
    std::unique_ptr<gif_recorder::Recorder> recorder_;
    bool real_clock_;
    std::mutex lock_; // the recorder's: samples and the end of the recording
};

} // namespace

std::unique_ptr<Display> make_recording_display(std::unique_ptr<Display> shown,
                                                std::unique_ptr<gif_recorder::Recorder> recorder,
                                                bool real_clock) {
    return std::make_unique<RecordingDisplay>(std::move(shown), std::move(recorder), real_clock);
}

} // namespace host
