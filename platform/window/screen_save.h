// F12: the emulated screen as the window shows it, saved as a PNG file of its own size.
#pragma once

#include "video/render.h"

namespace screen_save {

// Into the first npp-mnemo-N.png that is not there in any form, in the directory the run
// started in or the first fallback that takes a file: a name already taken, even by a link, is
// never written through. Told of on standard error either way; a failure does not end the run.
void save(render::Phases shown);

} // namespace screen_save
