// The recorder and its GIF sink on screens made by hand, the file read back with giflib's
// decoder: how the program's clock becomes delays (rounded, carried, folded, split), what each
// frame stores, the colour tables, the text cursor's turns, and the file's life (a temporary,
// finished once).
#include "recording/recorder.h"

#include "pc/machine.h"
#include "platform.h"
#include "support/run.h"
#include "video/render.h"

#include <gif_lib.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <numeric>
#include <string>
#include <vector>

using namespace testing_support;

namespace {

constexpr std::array<std::uint32_t, 16> vga_colours = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

struct Frame {
    int delay_cs = -1, disposal = -1, transparent = -2;
    int left = 0, top = 0, width = 0, height = 0;
    int local_colours = 0; // 0: the global table
};

struct Gif {
    bool read = false;
    int width = 0, height = 0, global_colours = 0;
    bool loops = false;
    std::vector<Frame> frames;
    std::vector<int> delays() const {
        std::vector<int> d;
        for (const Frame& f : frames) d.push_back(f.delay_cs);
        return d;
    }
};

Gif read_gif(const std::filesystem::path& path) {
    Gif g;
    int err = 0;
    GifFileType* gif = DGifOpenFileName(path.c_str(), &err);
    if (!gif) return g;
    if (DGifSlurp(gif) == GIF_OK) {
        g.read = true;
        g.width = gif->SWidth;
        g.height = gif->SHeight;
        g.global_colours = gif->SColorMap ? gif->SColorMap->ColorCount : 0;
        // The Netscape extension comes before the first image, and is kept with it.
        const SavedImage* first = gif->ImageCount ? &gif->SavedImages[0] : nullptr;
        for (int e = 0; first && e < first->ExtensionBlockCount; ++e) {
            const ExtensionBlock& b = first->ExtensionBlocks[e];
            g.loops =
                g.loops || (b.Function == APPLICATION_EXT_FUNC_CODE && b.ByteCount == 11 &&
                            std::string(reinterpret_cast<char*>(b.Bytes), 11) == "NETSCAPE2.0");
        }
        for (int n = 0; n < gif->ImageCount; ++n) {
            const SavedImage& image = gif->SavedImages[n];
            Frame f;
            GraphicsControlBlock control{};
            if (DGifSavedExtensionToGCB(gif, n, &control) == GIF_OK) {
                f.delay_cs = control.DelayTime;
                f.disposal = control.DisposalMode;
                f.transparent = control.TransparentColor;
            }
            f.left = image.ImageDesc.Left;
            f.top = image.ImageDesc.Top;
            f.width = image.ImageDesc.Width;
            f.height = image.ImageDesc.Height;
            f.local_colours = image.ImageDesc.ColorMap ? image.ImageDesc.ColorMap->ColorCount : 0;
            g.frames.push_back(f);
        }
    }
    DGifCloseFile(gif, &err);
    return g;
}

// The machine's screen, as the recorder samples it: in graphics mode, or in text mode.
vga::Adapter& graphics_screen() {
    pc::reset();
    vga::Adapter& a = pc::machine.video;
    a.palette = vga_colours;
    a.set_graphics_mode();
    return a;
}

vga::Adapter& text_screen() {
    pc::reset();
    vga::Adapter& a = pc::machine.video;
    a.palette = vga_colours;
    a.set_text_mode(3);
    return a;
}

// A pixel drawn as the graphics library draws it: its change noted.
void put(vga::Adapter& a, int x, int y, std::uint8_t colour) {
    a.pixel(x, y) = colour;
    a.touch_pixel(x, y);
}

constexpr std::int64_t ms = 1000;

class Recording : public ::testing::Test {
  protected:
    std::unique_ptr<recorder::Recorder> open(bool loop = true) {
        std::string error;
        auto r = recorder::Recorder::open({path.string(), loop}, error);
        EXPECT_TRUE(r) << error;
        return r;
    }
    TempDir dir;
    std::filesystem::path path = dir / "run.gif";
};

// The delays follow the program's clock to the nearest centisecond, each frame ending where
// the clock does: a change every 1/30 s gives 3, 3, 4, ..., and a second of them adds up to
// 100 cs exactly. A change replaced within 2 cs is not a frame of its own: its time goes to
// the next. The last screen shows until the end of the run, then is held.
TEST_F(Recording, DelaysAreTheClockToTheCentisecondWithTheRemainderCarried) {
    auto r = open();
    vga::Adapter& a = graphics_screen();
    ASSERT_TRUE(r->sample(0));
    for (int k = 1; k <= 30; ++k) {
        put(a, k, 0, 15);
        ASSERT_TRUE(r->sample(k * 1'000'000 / 30));
    }
    // A change that lasts 10 ms, then one that lasts no time at all.
    put(a, 100, 100, 4);
    ASSERT_TRUE(r->sample(1000 * ms));
    put(a, 101, 100, 4);
    ASSERT_TRUE(r->sample(1010 * ms));
    put(a, 102, 100, 4);
    ASSERT_TRUE(r->sample(1010 * ms));
    put(a, 103, 100, 4);
    ASSERT_TRUE(r->sample(1500 * ms));
    ASSERT_TRUE(r->finish(2000 * ms));

    const Gif g = read_gif(path);
    ASSERT_TRUE(g.read);
    std::vector<int> want;
    // The first screen and 29 changes, up to 1000 ms.
    for (int k = 1; k <= 30; ++k) want.push_back((k * 100 + 15) / 30 - ((k - 1) * 100 + 15) / 30);
    // The 30th change, at 1000 ms, lasts no time; the next 10 ms, the next none: all three in
    // the frame that ends at 1500 ms.
    want.push_back(50);
    want.push_back(50 + recorder::hold_cs); // its own 500 ms until the end, then the hold
    EXPECT_EQ(g.delays(), want);
    EXPECT_EQ(std::accumulate(want.begin(), want.begin() + 30, 0), 100);
}

// Each frame stores the rectangle in which the picture differs from what the GIF shows: the
// first frame all of the screen, then only the pixels changed, across changes folded away.
// Every frame is drawn over the one before: no transparency, "do not dispose".
TEST_F(Recording, EachFrameStoresOnlyTheRectangleThatChanged) {
    auto r = open();
    vga::Adapter& a = graphics_screen();
    ASSERT_TRUE(r->sample(0));
    put(a, 10, 20, 15);
    put(a, 30, 25, 15);
    ASSERT_TRUE(r->sample(100 * ms));
    put(a, 10, 20, 0); // back as the GIF shows it, before anyone saw the change: ...
    put(a, 30, 25, 0);
    ASSERT_TRUE(r->sample(200 * ms));
    put(a, 300, 400, 2); // ... replaced at once by this
    ASSERT_TRUE(r->sample(200 * ms));
    put(a, 300, 400, 2); // no change: no frame
    ASSERT_TRUE(r->sample(250 * ms));
    ASSERT_TRUE(r->finish(400 * ms));

    const Gif g = read_gif(path);
    ASSERT_TRUE(g.read);
    EXPECT_EQ(g.width, 640);
    EXPECT_EQ(g.height, 480);
    EXPECT_EQ(g.global_colours, 16);
    EXPECT_TRUE(g.loops);
    ASSERT_EQ(g.frames.size(), 3u);
    const auto rect = [](const Frame& f) {
        return std::array<int, 4>{f.left, f.top, f.width, f.height};
    };
    EXPECT_EQ(rect(g.frames[0]), (std::array<int, 4>{0, 0, 640, 480}));
    EXPECT_EQ(rect(g.frames[1]), (std::array<int, 4>{10, 20, 21, 6}));
    // (10, 20) and (30, 25) as the GIF shows them, and (300, 400).
    EXPECT_EQ(rect(g.frames[2]), (std::array<int, 4>{10, 20, 291, 381}));
    EXPECT_EQ(g.delays(), (std::vector<int>{10, 10, 20 + recorder::hold_cs}));
    for (const Frame& f : g.frames) {
        EXPECT_EQ(f.disposal, DISPOSE_DO_NOT);
        EXPECT_EQ(f.transparent, NO_TRANSPARENT_COLOR);
        EXPECT_EQ(f.local_colours, 0) << "graphics frames use the global table";
    }
}

// With no hold (a recording that loops), the last screen shows for its own time alone, and one
// that stood no time at all is left out: a viewer would show it for 10 cs.
TEST_F(Recording, WithNoHoldTheLastScreenHasItsOwnTimeOrNoFrame) {
    for (const std::int64_t end_ms : {250, 100}) {
        std::string error;
        auto r = recorder::Recorder::open({path.string(), true, 1, 0}, error);
        ASSERT_TRUE(r) << error;
        vga::Adapter& a = graphics_screen();
        ASSERT_TRUE(r->sample(0));
        put(a, 7, 7, 4);
        ASSERT_TRUE(r->sample(100 * ms));
        ASSERT_TRUE(r->finish(end_ms * ms));
        const Gif g = read_gif(path);
        ASSERT_TRUE(g.read);
        EXPECT_EQ(g.delays(), end_ms == 250 ? (std::vector<int>{10, 15}) : std::vector<int>{10})
            << end_ms;
        std::filesystem::remove(path);
    }
}

// A screen held longer than a GIF delay holds (655.35 s) goes on in frames of one unchanged
// pixel; the time adds up.
TEST_F(Recording, AScreenHeldLongerThanADelayHoldsGoesOnInFramesOfOnePixel) {
    auto r = open(false);
    vga::Adapter& a = graphics_screen();
    ASSERT_TRUE(r->sample(0));
    put(a, 0, 0, 1);
    ASSERT_TRUE(r->sample(1'400'000 * ms));
    ASSERT_TRUE(r->finish(1'400'000 * ms));
    const Gif g = read_gif(path);
    ASSERT_TRUE(g.read);
    EXPECT_FALSE(g.loops) << "played once: no Netscape extension";
    EXPECT_EQ(g.delays(), (std::vector<int>{65535, 65535, 8930, recorder::hold_cs}));
    EXPECT_EQ(g.frames[1].width * g.frames[1].height, 1);
    EXPECT_EQ(g.frames[2].width * g.frames[2].height, 1);
}

// In text mode the cursor turns every 16 frames of the VGA's 70 a second: each turn between
// two samples is a frame, at its own moment, and only the rows about the cursor are stored.
// Text frames mix neighbouring rows as the window does at scale 1, so they carry a table of
// their own colours.
TEST_F(Recording, TheTextCursorsTurnsAreFramesOfTheirOwn) {
    auto r = open();
    vga::Adapter& a = text_screen();
    a.fonts.f16[static_cast<std::size_t>('A') * 16 + 8] = 0xFF;
    a.cell(0, 0) = {'A', 0x1E};
    a.row = 12;
    a.col = 40;
    ASSERT_TRUE(r->sample(0));
    ASSERT_TRUE(r->sample(1000 * ms)); // four turns meanwhile: 228.6, 457.1, 685.7, 914.3 ms
    ASSERT_TRUE(r->finish(1000 * ms));
    const Gif g = read_gif(path);
    ASSERT_TRUE(g.read);
    // The last turn, at 914.3 ms, stands 9 cs to the end before the hold.
    EXPECT_EQ(g.delays(), (std::vector<int>{23, 23, 23, 22, 9 + recorder::hold_cs}));
    ASSERT_EQ(g.frames.size(), 5u);
    EXPECT_NE(g.frames[0].local_colours, 0) << "the mixed rows' colours";
    for (std::size_t n = 1; n < g.frames.size() - 1; ++n) {
        // Text row 12 (picture rows 192 to 207) shows in window rows 230 to 249; the cursor's
        // two lines, 205 and 206, in rows 245 to 248.
        EXPECT_EQ(g.frames[n].left, 320);
        EXPECT_EQ(g.frames[n].width, 8);
        EXPECT_GE(g.frames[n].top, 244);
        EXPECT_LE(g.frames[n].top + g.frames[n].height, 250);
    }
}

// The file is written under a temporary name and named run.gif only when finished; finished
// once, samples after it change nothing. A recorder dropped unfinished leaves nothing.
TEST_F(Recording, TheFileIsNamedOnlyWhenComplete) {
    {
        auto r = open();
        vga::Adapter& a = graphics_screen();
        ASSERT_TRUE(r->sample(0));
        EXPECT_FALSE(std::filesystem::is_empty(dir.path())) << "no temporary";
        EXPECT_FALSE(std::filesystem::exists(path));
        ASSERT_TRUE(r->finish(10 * ms));
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1)
            << "a temporary left";
        const auto size = std::filesystem::file_size(path);
        put(a, 5, 5, 3);
        EXPECT_TRUE(r->sample(20 * ms));
        EXPECT_TRUE(r->finish(30 * ms));
        EXPECT_EQ(std::filesystem::file_size(path), size);
        EXPECT_EQ(read_gif(path).frames.size(), 1u);
    }
    std::filesystem::remove(path);
    {
        auto r = open();
        graphics_screen();
        ASSERT_TRUE(r->sample(0));
    }
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

// With captions the GIF is the picture with a band of 48 rows below it, times the scale. The
// first line of a stretch makes one frame that takes in the width from the line down to the
// band's end; a frame that changes the picture alone stores its own rectangle; a stretch begun
// over pixels already of its colour is a frame of the band alone. The band is in the global
// table's colours.
TEST_F(Recording, CaptionsComeInABandBelowThePictureWithItsFrames) {
    recorder::Options options{path.string()};
    options.scale = 2;
    options.captions = caption_band::Language::en;
    std::string error;
    auto r = recorder::Recorder::open(options, error);
    ASSERT_TRUE(r) << error;
    vga::Adapter& a = graphics_screen();
    for (int x = 129; x <= 139; ++x) put(a, x, 145, 15); // where stretch 2 begins
    ASSERT_TRUE(r->sample(0));
    setcolor(15);
    line(144, 266, 144, 256); // stretch 1 begins
    ASSERT_TRUE(r->sample(100 * ms));
    put(a, 300, 20, 4);
    ASSERT_TRUE(r->sample(200 * ms));
    line(139, 145, 129, 145); // stretch 2, drawing nothing new
    ASSERT_TRUE(r->sample(300 * ms));
    ASSERT_TRUE(r->sample(350 * ms)); // nothing new at all
    ASSERT_TRUE(r->finish(400 * ms));

    const Gif g = read_gif(path);
    ASSERT_TRUE(g.read);
    EXPECT_EQ(g.width, 1280);
    EXPECT_EQ(g.height, 960 + 96);
    const auto rect = [](const Frame& f) {
        return std::array<int, 4>{f.left, f.top, f.width, f.height};
    };
    ASSERT_EQ(g.frames.size(), 4u);
    EXPECT_EQ(rect(g.frames[0]), (std::array<int, 4>{0, 0, 1280, 1056}));
    EXPECT_EQ(rect(g.frames[1]), (std::array<int, 4>{0, 512, 1280, 1056 - 512}));
    EXPECT_EQ(rect(g.frames[2]), (std::array<int, 4>{600, 40, 2, 2}));
    EXPECT_EQ(rect(g.frames[3]), (std::array<int, 4>{0, 960, 1280, 96}));
    EXPECT_EQ(g.delays(), (std::vector<int>{10, 10, 10, 10 + recorder::hold_cs}));
    for (const Frame& f : g.frames) EXPECT_EQ(f.local_colours, 0) << "the band's own colours";
}

// A recording with no sample at all still makes a GIF: one black frame, held; with captions,
// its band too.
TEST_F(Recording, ARunWithNoSampleStillMakesAGif) {
    for (const bool captions : {false, true}) {
        recorder::Options options{path.string()};
        if (captions) options.captions = caption_band::Language::uk;
        std::string error;
        auto r = recorder::Recorder::open(options, error);
        ASSERT_TRUE(r) << error;
        ASSERT_TRUE(r->finish(0));
        const Gif g = read_gif(path);
        ASSERT_TRUE(g.read) << captions;
        EXPECT_EQ(g.delays(), (std::vector<int>{recorder::hold_cs}));
        EXPECT_EQ(g.height, captions ? 480 + 48 : 480);
        std::filesystem::remove(path);
    }
}

} // namespace
