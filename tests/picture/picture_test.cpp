// Drawing BMP pictures: placement, row sizes, odd widths, colours through the map, and what
// damaged, missing or hostile files do, each shown with a small file written by the test.
#include "support/bytes.h"
#include "support/run.h"
#include "support/test_display.h"

#include "pc/machine.h"
#include "picture.h"
#include "platform.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <functional>

using namespace testing_support;

namespace {

// The screen's colour for each pixel value of a picture.
constexpr int colour_of[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};

struct Bmp {
    unsigned width = 8, height = 4, bpp = 4;
    std::function<int(unsigned, unsigned)> value = [](unsigned k, unsigned r) {
        return int((k + r) % 16);
    };
    bool table_of_other_colours = false;
    std::size_t cut_to = std::string::npos; // file cut short at this size

    // Rows bottom first, 4 bits a pixel, each row 4 * ((width + 7) / 8) bytes; the bytes
    // past the pixels filled with 0xAB so that drawing them would show.
    std::string bytes() const {
        const unsigned row_bytes = 4 * ((width + 7) / 8);
        std::string s(54 + 64, '\0');
        s[0] = 'B';
        s[1] = 'M';
        put32(s, 10, 54 + 64);
        put32(s, 14, 40);
        put32(s, 18, width);
        put32(s, 22, height);
        put16(s, 26, 1);
        put16(s, 28, bpp);
        for (int v = 0; v < 16; ++v)
            s[54 + v * 4 + 1] = table_of_other_colours ? char(0x12 * v) : char(0);
        for (unsigned n = 0; n < height; ++n) {
            const unsigned r = height - 1 - n;
            std::string row(row_bytes, '\xAB');
            for (unsigned k = 0; k < width; ++k) {
                unsigned char& b = reinterpret_cast<unsigned char&>(row[k / 2]);
                const int v = value(k, r);
                b = static_cast<unsigned char>(k % 2 == 0 ? (v << 4) | (b & 0x0F) : (b & 0xF0) | v);
            }
            s += row;
        }
        return cut_to == std::string::npos ? s : s.substr(0, cut_to);
    }
};

class Picture : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(fresh_graphics_machine());
        before_ = std::filesystem::current_path();
        std::filesystem::current_path(dir.path());
        known_screen();
    }
    void TearDown() override { std::filesystem::current_path(before_); }

    // A known screen under the picture: every pixel colour 9.
    static void known_screen() {
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x) putpixel(x, y, 9);
    }

    // Draws 58.bmp holding `bmp` at (x0, y0); returns what went to standard output.
    std::string draw_file(const std::string& bytes, int x0, int y0) {
        write_file(dir / "58.bmp", bytes);
        ::testing::internal::CaptureStdout();
        ::testing::internal::CaptureStderr();
        draw(x0, y0);
        std::fflush(stdout);
        err = ::testing::internal::GetCapturedStderr();
        return ::testing::internal::GetCapturedStdout();
    }

    static int at(int x, int y) { return pc::machine.video.pixel(x, y); }

    // Every pixel of the screen is the picture's where it lands, else still colour 9.
    void expect_screen(const Bmp& b, int x0, int y0, unsigned drawn_width, unsigned drawn_height) {
        int wrong = 0;
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x) {
                const int k = x - x0, r = y - y0 - 1;
                const bool inside =
                    k >= 0 && r >= 0 && unsigned(k) < drawn_width && unsigned(r) < drawn_height;
                const int want = inside ? colour_of[b.value(unsigned(k), unsigned(r))] : 9;
                if (at(x, y) != want && wrong++ < 5)
                    ADD_FAILURE() << "pixel (" << x << ", " << y << ") is " << at(x, y) << ", not "
                                  << want;
            }
        EXPECT_EQ(wrong, 0);
    }

    TempDir dir;
    std::string err;

  private:
    std::filesystem::path before_;
};

TEST_F(Picture, EachPixelLandsAtItsPlaceWithTheRowSizeOfItsWidth) {
    const struct {
        unsigned width, height;
        int x0, y0;
    } cases[] = {
        {640, 3, 0, 10}, // rows of 320 bytes, every pixel drawn
        {636, 3, 2, 20}, // rows of 320 bytes too: the last 4 values skipped
        {1, 5, 100, 100}, {2, 5, 100, 100}, {3, 5, 100, 100},  {7, 5, 100, 100},
        {8, 5, 100, 100}, {9, 2, 7, 30},    {15, 4, 300, 200}, // odd widths: half a byte left
        {33, 17, -5, -8}, // partly off the screen at the top left
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.width << " x " << c.height);
        known_screen();
        Bmp b;
        b.width = c.width;
        b.height = c.height;
        EXPECT_EQ(draw_file(b.bytes(), c.x0, c.y0), "");
        expect_screen(b, c.x0, c.y0, c.width, c.height);
    }
}

TEST_F(Picture, AFullScreenPictureAtMinusTwoLeavesTheBottomRowAsItWas) {
    Bmp b;
    b.width = 640;
    b.height = 480;
    b.value = [](unsigned k, unsigned r) { return int((k / 7 + r / 3) % 16); };
    draw_file(b.bytes(), 0, -2);
    expect_screen(b, 0, -2, 640, 480);
    for (int x = 0; x < 640; ++x) ASSERT_EQ(at(x, 479), 9);
}

TEST_F(Picture, NoPixelsForAZeroWidthOrHeight) {
    for (const auto& [w, h] : {std::pair{0u, 5u}, std::pair{5u, 0u}}) {
        Bmp b;
        b.width = w;
        b.height = h;
        EXPECT_EQ(draw_file(b.bytes(), 10, 10), "");
        expect_screen(b, 10, 10, 0, 0);
    }
}

TEST_F(Picture, TheFilesColourTableIsIgnored) {
    Bmp b;
    b.table_of_other_colours = true;
    b.value = [](unsigned, unsigned) { return 1; };
    draw_file(b.bytes(), 50, 50);
    EXPECT_EQ(at(50, 51), 4); // pixel value 1 is red
    expect_screen(b, 50, 50, 8, 4);
}

TEST_F(Picture, EightBitsPerPixelIsReportedThenDrawnAsFourBitData) {
    Bmp b;
    b.bpp = 8;
    EXPECT_EQ(draw_file(b.bytes(), 20, 20), "-2");
    EXPECT_NE(err.find("58.bmp: 8 bits per pixel"), std::string::npos) << err;
    expect_screen(b, 20, 20, 8, 4);
}

TEST_F(Picture, AMissingFileIsReportedAndTheScreenLeftAsItWas) {
    std::filesystem::remove(dir / "58.bmp");
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    draw(0, -2);
    std::fflush(stdout);
    const std::string e = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "-1");
    EXPECT_EQ(e, "npp-mnemo: 58.bmp: No such file or directory\n");
    expect_screen(Bmp{}, 0, 0, 0, 0);
}

TEST_F(Picture, PixelDataCutShortIsDrawnWhite) {
    Bmp b;
    b.width = 8;
    b.height = 4;
    // Header, table and the bottom row (4 bytes) and one byte of the next: the rest reads as
    // end of file, two white pixels a byte.
    b.cut_to = 54 + 64 + 4 + 1;
    draw_file(b.bytes(), 0, 0);
    EXPECT_EQ(err, "npp-mnemo: 58.bmp: ends after 1 of 4 rows\n");
    const auto full = b;
    for (int r = 0; r < 4; ++r)
        for (int k = 0; k < 8; ++k) {
            const int row_from_bottom = 3 - r;
            const bool present = row_from_bottom == 0 || (row_from_bottom == 1 && k < 2);
            EXPECT_EQ(at(k, r + 1), present ? colour_of[full.value(unsigned(k), unsigned(r))] : 15)
                << k << ", " << r;
        }
}

// A file cut short is reported only when the reader met its end: rows it sought past without
// reading, or never reached, do not count; a seek clears the stream's end-of-file mark, and a
// read that met the end before it still counts.
TEST_F(Picture, ACutShortFileIsReportedOnlyWhenItsEndWasMet) {
    const struct {
        const char* name;
        unsigned width, height;
        int x0, y0;
        std::size_t data_bytes; // of the rows, the rest cut off
        const char* err;
    } cases[] = {
        {"AtARowsEnd", 8, 4, 0, 0, 2 * 4, "npp-mnemo: 58.bmp: ends after 2 of 4 rows\n"},
        {"AtTheLastRowsEnd", 8, 4, 0, 0, 4 * 4, ""},
        // 21 rows of 320 bytes below the screen sought past, the end inside them, then read.
        {"InsideASeekBelowTheScreen", 640, 100, 0, 400, 10 * 320,
         "npp-mnemo: 58.bmp: ends after 10 of 100 rows\n"},
        // All of it below the screen: many bytes are sought past, never read; a few are read.
        {"BelowTheScreenSoughtPast", 640, 100, 0, 480, 10 * 320, ""},
        {"BelowTheScreenReadPast", 8, 4, 0, 480, 4, "npp-mnemo: 58.bmp: ends after 1 of 4 rows\n"},
        {"AboveTheScreen", 8, 4, 0, -10, 4, ""},
        // Rows of 4500 bytes: 320 read, the rest right of the screen sought past; a second row
        // is read past the end; a read past the end and then a seek.
        {"InsideASeekRightOfTheScreen", 9000, 1, 0, 0, 1000, ""},
        {"InsideASeekThenRead", 9000, 2, 0, 0, 1000, "npp-mnemo: 58.bmp: ends after 0 of 2 rows\n"},
        {"ReadPastThenSought", 9000, 1, 0, 0, 100, "npp-mnemo: 58.bmp: ends after 0 of 1 rows\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Bmp b;
        b.width = c.width;
        b.height = c.height;
        b.cut_to = 54 + 64 + c.data_bytes;
        draw_file(b.bytes(), c.x0, c.y0);
        EXPECT_EQ(err, c.err);
    }
}

TEST_F(Picture, AFileShorterThanTheHeaderDrawsNothingAndSaysWhy) {
    draw_file("BM\x10", 0, 0);
    EXPECT_NE(err.find("58.bmp: shorter than a BMP header"), std::string::npos) << err;
    expect_screen(Bmp{}, 0, 0, 0, 0);
}

TEST_F(Picture, ASecondCallDrawsTheSamePicture) {
    Bmp b;
    b.width = 37;
    b.height = 11;
    draw_file(b.bytes(), 30, 40);
    const auto first = pc::machine.video.pixels;
    known_screen();
    draw(30, 40);
    EXPECT_TRUE(first == pc::machine.video.pixels);
}

TEST_F(Picture, AHostileHeaderDrawsOnlyWhatReachesTheScreen) {
    // 32767 x 32767 claimed, a few bytes of data: the visible part is drawn white from the end
    // of the file, and the call ends as soon as the top of the screen is passed.
    std::string bytes = Bmp{}.bytes().substr(0, 54 + 64);
    put32(bytes, 18, 32767);
    put32(bytes, 22, 32767);
    draw_file(bytes + std::string(100, '\x33'), 0, -32289); // the bottom row lands on row 478
    // Read past the end, then sought past the rest of the row: still said.
    EXPECT_EQ(err, "npp-mnemo: 58.bmp: ends after 0 of 32767 rows\n");
    for (int x = 0; x < 640; ++x) {
        ASSERT_EQ(at(x, 478), x < 200 ? 6 : 15) << x; // 100 bytes of data, then end of file
        ASSERT_EQ(at(x, 0), 15) << x;
        ASSERT_EQ(at(x, 479), 9) << x;
    }
    // Header values beyond the largest picture are drawn as the largest.
    put32(bytes, 18, 0xFFFFFFF0u);
    put32(bytes, 22, 0x80000000u);
    draw_file(bytes, 0, 0);
    EXPECT_EQ(at(639, 479), 15);
}

} // namespace
