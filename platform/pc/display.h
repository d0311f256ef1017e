// The one small interface between the emulated PC and whatever shows it to a person: a window,
// or a virtual screen with a virtual clock and a scripted typist.
#pragma once

#include "process/program_name.h"

#include <cstdint>
#include <memory>

namespace host {

class Display {
  public:
    virtual ~Display() = default;

    // Is there a screen to show graphics on? Asked by initgraph before it reads the driver.
    virtual bool detect() = 0;
    // From now on the emulated screen is what the person sees.
    virtual void open() = 0;
    virtual bool is_open() const = 0;

    // The program's clock, in microseconds since the start.
    virtual std::int64_t now() = 0;

    // The one place where the program waits: shows the screen, takes keys into the keyboard
    // queue and sleeps until a key is queued (for_key) or the clock reaches until_us. With
    // until_us at or before now it only looks. Returns false when no key can ever come.
    virtual bool wait(std::int64_t until_us, bool for_key) = 0;

    // The program has returned from main: last chance to show or save its final screen.
    virtual void finish() {}
};

Display& display();
void use_display(std::unique_ptr<Display> d);

} // namespace host
