// F12: the emulated screen as the window shows it, saved as a PNG file of its own size.
#pragma once

#include "process/screenshot_dir.h"
#include "video/render.h"

#include <filesystem>
#include <optional>
#include <string>

namespace screen_save {

// What came of a save, for the window's title: the file written, else why there is none.
struct Outcome {
    std::optional<std::filesystem::path> file;
    std::string why;
};

// Into the first npp-mnemo-N.png that is not there in any form, in the directory the run
// started in or the first fallback that takes a file (with pictures_first, the pictures
// directory comes first): a name already taken, even by a link, is never written through. A
// place where the file cannot be written whole (a full disk) is told of, and the next one that
// takes a file tried. Told of on standard error either way; a failure does not end the run.
Outcome save(render::Phases shown, bool pictures_first = false);
// The same, into the places of host.
Outcome save(render::Phases shown, const screenshot_dir::Host& host);

} // namespace screen_save
