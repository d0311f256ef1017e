// A display for tests that link the platform directly: always there, a virtual clock that
// delay moves, keys queued by the test itself, and no end of the process at the end of input.
#pragma once

#include "pc/display.h"
#include "pc/keyboard.h"

#include <cstdint>

namespace testing_support {

class TestDisplay final : public host::Display {
  public:
    bool detect() override { return present; }
    void open() override { opened = true; }
    bool is_open() const override { return opened; }
    std::int64_t now() override { return clock_us; }
    bool wait_for_key() override {
        ++waits;
        return keyboard::waiting(); // a test queues its keys before it reads them
    }
    void wait_until(std::int64_t until_us) override {
        ++waits;
        if (until_us > clock_us) clock_us = until_us;
    }

    bool present = true;
    bool opened = false;
    std::int64_t clock_us = 0;
    int waits = 0;
};

// Installs a fresh TestDisplay and returns it, the machine as it was switched on.
TestDisplay& fresh_machine();

// A fresh machine in graphics mode, started with the build's vga.drv; false if that failed.
bool fresh_graphics_machine();

} // namespace testing_support
