// A fresh emulated machine for each test.
#include "support/test_display.h"

#include "pc/machine.h"
#include "platform.h"

#include <memory>

namespace testing_support {

// Resets the emulated machine and installs a new display on it, optionally going on to start
// graphics.
TestDisplay& fresh_machine() {
    pc::reset();
    auto d = std::make_unique<TestDisplay>();
    // Taken before the move, which leaves d empty.
    TestDisplay& ref = *d;
    host::use_display(std::move(d));
    return ref;
}

bool fresh_graphics_machine() {
    fresh_machine();
    int driver = 0, mode = 0;
    initgraph(&driver, &mode, NPP_RUN_DIR);
    return graphresult() == 0;
}

} // namespace testing_support
