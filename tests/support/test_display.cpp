// A fresh emulated machine for each test.
#include "support/test_display.h"

#include "platform.h"
#include "vga.h"

#include <memory>

namespace testing_support {

TestDisplay& fresh_machine() {
    closegraph();
    keyboard::clear();
    auto d = std::make_unique<TestDisplay>();
    TestDisplay& ref = *d;
    host::use_display(std::move(d));
    vga::set_text_mode(3);
    textmode(3);
    return ref;
}

} // namespace testing_support
