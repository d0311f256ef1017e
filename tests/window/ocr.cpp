// Tesseract on a picture written as a PGM file.
#include "ocr.h"

#include "x_session.h"

#include "support/run.h"

#include <unistd.h>

#include <cctype>
#include <fstream>

namespace window_testing {
namespace {

const std::string tesseract = TESSERACT_PROGRAM;

// Integer luma whose weights add up to 1000, so white (255, 255, 255) gives exactly 255 and the
// result always fits one PGM byte.
int grey(std::uint32_t rgb) {
    return static_cast<int>(
        (299 * (rgb >> 16 & 0xFF) + 587 * (rgb >> 8 & 0xFF) + 114 * (rgb & 0xFF)) / 1000);
}

} // namespace

std::string missing_reader() {
    if (tesseract.empty() || ::access(tesseract.c_str(), X_OK) != 0)
        return "tesseract (Debian's tesseract-ocr)";
    return "";
}

std::string words_in(const testing_support::Picture& picture, Area area) {
    // Only the width marks an area as empty, so a caller whose search found nothing must check
    // that itself or the whole picture is read.
    if (area.w == 0) area = {0, 0, picture.width, picture.height};
    long long sum = 0;
    for (int y = area.y; y < area.y + area.h; ++y)
        for (int x = area.x; x < area.x + area.w; ++x) sum += grey(picture.at(x, y));
    // A mean grey below 128 counts as a dark ground.
    const bool dark = sum < 128LL * area.w * area.h;
    // An area 99 rows high is written as 297 rows; one of 100 keeps its size.
    const int scale = area.h < 100 ? 3 : 1;
    testing_support::TempDir dir;
    {
        // The inner block closes the stream, so the file is complete before the reader starts.
        std::ofstream pgm(dir / "words.pgm", std::ios::binary);
        pgm << "P5\n" << area.w * scale << " " << area.h * scale << "\n255\n";
        for (int y = 0; y < area.h * scale; ++y)
            for (int x = 0; x < area.w * scale; ++x) {
                const int g = grey(picture.at(area.x + x / scale, area.y + y / scale));
                pgm.put(static_cast<char>(dark ? 255 - g : g));
            }
    }
    Process::Options options;
    options.dir = dir.path();
    // Page mode 6 takes the area as one uniform block of text.
    Process reader({tesseract, "words.pgm", "stdout", "--psm", "6"}, options);
    reader.wait(std::chrono::milliseconds(60000));
    std::string words;
    for (const char c : reader.out()) {
        if (std::isspace(static_cast<unsigned char>(c))) {
            if (!words.empty() && words.back() != ' ') words += ' ';
        } else {
            words += c;
        }
    }
    while (!words.empty() && words.back() == ' ') words.pop_back();
    return words;
}

std::string words_of(const std::string& text) {
    // The leading blank keeps back() valid and bounds the first word: "1. turbine" becomes " 1
    // turbine ", which is not found in " 11 turbine ".
    std::string w = " ";
    for (const char c : text) {
        if (std::isalnum(static_cast<unsigned char>(c)))
            w += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        else if (w.back() != ' ')
            w += ' ';
    }
    if (w.back() != ' ') w += ' ';
    return w;
}

} // namespace window_testing
