// A display that records the run (an animated GIF or an MP4) while another display shows it.
#pragma once

#include "pc/display.h"
#include "recording/recorder.h"

#include <memory>

namespace host {

// Wraps `shown`: before each of the program's waits the screen is sampled into the recorder,
// and the recording is finished when the run ends, however it ends: the program's return, the
// window closed, the script used up, or a signal that ends the run (Ctrl+C, SIGTERM and the
// rest), on whose thread the file is finished before the run ends with the signal's status;
// but a run that fails (status 1: the program's failure path) leaves no recording.
// real_clock: the display's clock is real time (the window, the terminal), so a signal ends
// the recording at its moment; else at the latest sample.
// pass_only: only one pass of the animation is recorded, its first moment the recording's 0:
// from the program's first timed wait (the diagram's first present; the title page and the
// menu wait for keys only) to its next wait for a key (the menu, after the pass), where the
// recording ends with the pass's last screen and the run ends with status 0. A run that ends
// otherwise before that, but by a signal, says so and leaves no file, with status 1.
std::unique_ptr<Display> make_recording_display(std::unique_ptr<Display> shown,
                                                std::unique_ptr<recorder::Recorder> recorder,
                                                bool real_clock, bool pass_only = false);

} // namespace host
