// The display in use, chosen once at the start.
#include "pc/display.h"

namespace host {
namespace {

// Never destroyed: the program may still print while the process winds down.
Display* current = nullptr;

} // namespace

Display& display() {
    return *current;
}

void use_display(std::unique_ptr<Display> d) {
    delete current;
    current = d.release();
}

} // namespace host
