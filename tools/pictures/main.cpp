// Draws the program's two pictures from source, the plant diagram 191.bmp and the menu background
// 58.bmp, checks them against the places the program lights and captures, and writes both files.
#include "bmp_writer.h"
#include "checks.h"
#include "diagram.h"
#include "menu_background.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace {

// Returns true only for an empty fault list, so the result serves as the picture's verdict; the
// cap on printed lines does not affect it.
bool report(const char* picture, const std::vector<std::string>& faults) {
    constexpr std::size_t kShown = 10;
    for (std::size_t k = 0; k < std::min(faults.size(), kShown); ++k)
        std::fprintf(stderr, "mkpictures: %s: %s\n", picture, faults[k].c_str());
    // With 13 faults, ten are printed and then "... and 3 more"; with exactly ten this line is
    // left out.
    if (faults.size() > kShown)
        std::fprintf(stderr, "mkpictures: %s: ... and %zu more\n", picture, faults.size() - kShown);
    return faults.empty();
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr,
                     "usage: mkpictures OUTDIR\n"
                     "draws the diagram 191.bmp and the menu background 58.bmp into OUTDIR\n");
        return 2;
    }
    const pictures::Canvas diagram = pictures::draw_diagram();
    const pictures::Canvas background = pictures::draw_menu_background();
    // Both reports run before either result is tested, so one run shows the faults of both
    // pictures.
    const bool diagram_ok = report("191.bmp", pictures::check_diagram(diagram));
    const bool background_ok = report("58.bmp", pictures::check_menu_background(background));
    if (!diagram_ok || !background_ok) {
        std::fprintf(stderr, "mkpictures: self-check failed, nothing written\n");
        return 1;
    }
    const std::filesystem::path directory = argv[1];
    std::error_code error;
    // An existing directory makes this return false without setting `error`, so `error` is tested,
    // not the result.
    std::filesystem::create_directories(directory, error);
    if (error) {
        std::fprintf(stderr, "mkpictures: cannot create %s: %s\n", directory.c_str(),
                     error.message().c_str());
        return 1;
    }
    // The pairs hold pointers because a braced list copies its elements, which would duplicate
    // each canvas's pixels.
    for (const auto& [name, canvas] :
         {std::pair{"191.bmp", &diagram}, std::pair{"58.bmp", &background}}) {
        const std::filesystem::path path = directory / name;
        // write_bmp has already printed the reason. If the second write fails, the first picture
        // stays on disk.
        if (!pictures::write_bmp(path, *canvas)) return 1;
    }
    return 0;
}
