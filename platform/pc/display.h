// The one small interface between the emulated PC and whatever shows it: a window, a text
// terminal, a web page, a virtual screen with a virtual clock and a scripted typist, or a
// recording of any of them.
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

    // The program's waits, the only places where it waits: the screen shown, keys taken into
    // the keyboard buffer, and a sleep until a code waits for getch (false when no key can ever
    // come) or until the clock reaches until_us. A wait until a moment already past only looks.
    virtual bool wait_for_key() = 0;
    virtual void wait_until(std::int64_t until_us) = 0;

    // The program has returned from main: last chance to show or save its final screen.
    virtual void finish() {}
};

Display& display();
void use_display(std::unique_ptr<Display> d);

} // namespace host
