// Watching the program's lines for the first line of each stretch of the flows' round.
#include "video/flow_stretch.h"

#include "pc/machine.h"
#include "process/last_read.h"

#include <algorithm>

namespace flow_stretch {
namespace {

const Stretch* begun = nullptr;
unsigned long begun_after = 0; // the count of files read when it began

void seen(int color, int x1, int y1, int x2, int y2) {
    const auto s = std::find_if(all.begin(), all.end(), [&](const Stretch& s) {
        return s.x1 == x1 && s.y1 == y1 && s.x2 == x2 && s.y2 == y2 && s.colour == color;
    });
    if (s == all.end()) return;
    begun = &*s;
    begun_after = last_read::count();
}

} // namespace

void watch() {
    pc::watch_lines(seen);
}

const Stretch* under_way() {
    if (begun == nullptr || pc::machine.video.mode != vga::Mode::graphics) return nullptr;
    return begun_after == last_read::count() ? begun : nullptr;
}

} // namespace flow_stretch
