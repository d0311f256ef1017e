// Saving the screen on F12.
#include "window/screen_save.h"

#include "pc/machine.h"
#include "process/output_file.h"
#include "process/program_name.h"
#include "process/screenshot_dir.h"

#include <cstdio>
#include <filesystem>
#include <string>

namespace screen_save {

void save(render::Phases shown) {
    using host::program_name;
    const screenshot_dir::Choice place = screenshot_dir::choose_here();
    if (!place.dir) {
        std::fprintf(stderr, "%s\n", screenshot_dir::nowhere_message(place).c_str());
        return;
    }
    const auto name = [](int n) { return "npp-mnemo-" + std::to_string(n) + ".png"; };
    std::filesystem::path path = *place.dir / name(1);
    std::string png, error;
    if (render::encode_png(render::frame(pc::machine.video, shown.blink_on, shown.cursor_on), png,
                           error) &&
        output_file::create_new(*place.dir, name, png, path, error))
        std::fprintf(stderr, "%s: screen saved to %s\n", program_name, path.c_str());
    else
        std::fprintf(stderr, "%s: %s: %s\n", program_name, path.c_str(), error.c_str());
}

} // namespace screen_save
