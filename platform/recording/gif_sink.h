// The recording as an animated GIF: each screen a frame shown for as long as it stood, in the
// GIF's centiseconds (frame_clock.h), storing only the rectangle that changed.
#pragma once

#include "recording/sink.h"

namespace gif_sink {

// GIFs that loop for ever (the Netscape extension) or play once, each pixel a block of
// scale x scale, band_rows of caption band below (0: none), the last screen held for hold_cs
// after its own time. A GIF needs nothing the program lacks: this never fails.
sink::Maker maker(bool loop, int scale, int hold_cs, int band_rows);

} // namespace gif_sink
