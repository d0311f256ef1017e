// Saving the screen on F12.
#include "window/screen_save.h"

#include "pc/machine.h"
#include "process/output_file.h"
#include "process/report.h"
#include "process/screenshot_dir.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace screen_save {

Outcome save(render::Phases shown, bool pictures_first) {
    return save(shown, screenshot_dir::host_here(pictures_first));
}

Outcome save(render::Phases shown, const screenshot_dir::Host& host) {
    // A place that took a new file but not its bytes (a full disk) is passed over from then
    // on, as one that takes no file is.
    std::vector<std::filesystem::path> failed;
    screenshot_dir::Host places = host;
    // Wraps the host's own test and refuses the directories in failed. It refers to failed and
    // host rather than copying them, so a directory added to the list later counts at the next
    // choose().
    places.writable = [&](const std::filesystem::path& dir) {
        return std::find(failed.begin(), failed.end(), dir) == failed.end() && host.writable(dir);
    };
    // Chosen before the picture is encoded, so that with nowhere to write no work is done on it.
    screenshot_dir::Choice place = screenshot_dir::choose(places);
    if (!place.dir) {
        report::warn("%s", screenshot_dir::nowhere_message(place).c_str());
        return {std::nullopt, "no directory takes a new file"};
    }
    const auto name = [](int n) { return "npp-mnemo-" + std::to_string(n) + ".png"; };
    // Names the file in the warning should the encoding fail, before any file has been tried.
    std::filesystem::path path = *place.dir / name(1);
    std::string png, error;
    // Encoded once, ahead of the loop: each place tried gets the same picture, as the screen was
    // when the save began.
    if (!render::encode_png(render::frame(pc::machine.video, shown.blink_on, shown.cursor_on), png,
                            error)) {
        report::warn("%s: %s", path.c_str(), error.c_str());
        return {std::nullopt, error};
    }
    // Each failed write puts its directory on the list before choose() is asked again, so the same
    // one is not tried twice; the loop ends with a file written or no directory left.
    for (; place.dir; place = screenshot_dir::choose(places)) {
        if (output_file::create_new(*place.dir, name, png, path, error)) {
            report::warn("screen saved to %s", path.c_str());
            return {path, {}};
        }
        report::warn("%s: %s", path.c_str(), error.c_str());
        failed.push_back(*place.dir);
    }
    // The reason given is that of the last place tried; the earlier ones were told of in the loop.
    return {std::nullopt, error};
}

} // namespace screen_save
