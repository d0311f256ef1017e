// Frames into GIF images through giflib: the colours of a frame's rectangle as indices of the
// global table or of one of its own, and giflib's output into the stream.
#include "recording/gif_writer.h"

#include "recording/blocks.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstring>

namespace gif_writer {
namespace {

std::size_t at(int x, int y) {
    return static_cast<std::size_t>(y) * width + static_cast<std::size_t>(x);
}

// A frame's colours as GIF indices: into the global table when it holds them all, else into
// a table of the frame's own.
struct Coded {
    std::vector<GifPixelType> pixels; // of the picture's rectangle, row by row
    std::vector<GifPixelType> band;   // of the band, when the frame has it
    std::vector<GifColorType> local;  // empty when the global table serves
};

GifColorType gif_colour(std::uint32_t rgb) {
    return GifColorType{static_cast<GifByteType>(rgb >> 16), static_cast<GifByteType>(rgb >> 8),
                        static_cast<GifByteType>(rgb)};
}

int distance(std::uint32_t a, std::uint32_t b) {
    int d = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const int c = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
        d += c * c;
    }
    return d;
}

// Each pixel of the rectangle r of the picture (none when r is empty), row by row, then each of
// the band's, when given.
template <typename Each>
void each_pixel(const std::vector<std::uint32_t>& picture, const vga::Rect& r,
                const std::vector<std::uint32_t>* band, Each each) {
    for (int y = r.top; y <= r.bottom; ++y)
        for (int x = r.left; x <= r.right; ++x) each(picture[at(x, y)]);
    if (band)
        for (const std::uint32_t c : *band) each(c);
}

Coded code_colours(const std::vector<std::uint32_t>& picture, const vga::Rect& r,
                   const std::vector<std::uint32_t>* band,
                   const std::array<std::uint32_t, 16>& global) {
    const std::uint32_t first = r.empty() ? band->front() : picture[at(r.left, r.top)];
    std::vector<std::uint32_t> colours; // sorted, each once
    std::uint32_t previous = first ^ 1;
    each_pixel(picture, r, band, [&](std::uint32_t c) {
        if (c == previous) return;
        previous = c;
        const auto it = std::lower_bound(colours.begin(), colours.end(), c);
        if (it == colours.end() || *it != c) colours.insert(it, c);
    });
    // Each colour's index, in the order of `colours`.
    std::vector<GifPixelType> index(colours.size());
    bool global_holds_all = true;
    for (std::size_t k = 0; k < colours.size(); ++k) {
        const auto g = std::find(global.begin(), global.end(), colours[k]);
        global_holds_all = global_holds_all && g != global.end();
        if (g != global.end()) index[k] = static_cast<GifPixelType>(g - global.begin());
    }
    Coded coded;
    if (!global_holds_all) {
        // A table holds 256 colours. No screen of the program needs more in one frame: a text
        // row mixes with its neighbour in at most four weights, and its pages use few colour
        // pairs. Should a screen need more, the rest take the nearest colour of the table.
        const std::size_t kept = std::min<std::size_t>(colours.size(), 256);
        std::size_t size = 2;
        while (size < kept) size *= 2;
        coded.local.assign(size, GifColorType{0, 0, 0});
        for (std::size_t k = 0; k < colours.size(); ++k) {
            std::size_t best = k;
            if (k >= kept) {
                best = 0;
                for (std::size_t j = 1; j < kept; ++j)
                    if (distance(colours[j], colours[k]) < distance(colours[best], colours[k]))
                        best = j;
            }
            index[k] = static_cast<GifPixelType>(best);
            if (k < kept) coded.local[k] = gif_colour(colours[k]);
        }
    }
    const auto index_of = [&](std::uint32_t c) {
        return index[static_cast<std::size_t>(std::lower_bound(colours.begin(), colours.end(), c) -
                                              colours.begin())];
    };
    std::size_t picture_left =
        r.empty() ? 0 : static_cast<std::size_t>(r.width()) * static_cast<std::size_t>(r.height());
    coded.pixels.reserve(picture_left);
    if (band) coded.band.reserve(band->size());
    previous = first;
    GifPixelType previous_index = index_of(first);
    each_pixel(picture, r, band, [&](std::uint32_t c) {
        if (c != previous) {
            previous = c;
            previous_index = index_of(c);
        }
        if (picture_left > 0) {
            --picture_left;
            coded.pixels.push_back(previous_index);
        } else {
            coded.band.push_back(previous_index);
        }
    });
    return coded;
}

} // namespace

struct Writer::State {
    output_file::Stream* out = nullptr;
    std::array<std::uint32_t, 16> global{};
    int scale = 1, band_rows = 0;
    GifFileType* gif = nullptr;

    ~State() {
        if (gif) EGifCloseFile(gif, nullptr);
    }

    static int output(GifFileType* g, const GifByteType* data, int length) {
        const State& s = *static_cast<const State*>(g->UserData);
        return s.out->write(data, static_cast<std::size_t>(length)) ? length : 0;
    }

    // Why giflib failed: the stream's own reason when a write failed, else giflib's.
    bool failed(std::string& error, int gif_error) const {
        error = out->failure() ? std::strerror(out->failure())
                               : std::string("cannot write the GIF: ") + GifErrorString(gif_error);
        return false;
    }
    bool failed(std::string& error) const { return failed(error, gif ? gif->Error : 0); }
};

Writer::Writer(std::unique_ptr<State> state) : s_(std::move(state)) {}
Writer::~Writer() = default;

std::unique_ptr<Writer> Writer::start(output_file::Stream& out,
                                      const std::array<std::uint32_t, 16>& global, bool loop,
                                      int scale, int band_rows, std::string& error) {
    auto s = std::make_unique<State>();
    s->out = &out;
    s->global = global;
    s->scale = scale;
    s->band_rows = band_rows;
    int err = 0;
    s->gif = EGifOpen(s.get(), State::output, &err);
    if (!s->gif) {
        s->failed(error, err);
        return nullptr;
    }
    GifFileType* gif = s->gif;
    EGifSetGifVersion(gif, true);
    std::array<GifColorType, 16> colours{};
    for (std::size_t c = 0; c < colours.size(); ++c) colours[c] = gif_colour(global[c]);
    ColorMapObject* map = GifMakeMapObject(16, colours.data());
    const bool ok = map && EGifPutScreenDesc(gif, width * scale, height * scale + band_rows, 8, 0,
                                             map) == GIF_OK;
    GifFreeMapObject(map);
    if (!ok) {
        s->failed(error);
        return nullptr;
    }
    if (loop) {
        // The Netscape extension: loop count 0, for ever.
        static const GifByteType loop_for_ever[3] = {1, 0, 0};
        if (EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) != GIF_OK ||
            EGifPutExtensionBlock(gif, 11, "NETSCAPE2.0") != GIF_OK ||
            EGifPutExtensionBlock(gif, 3, loop_for_ever) != GIF_OK ||
            EGifPutExtensionTrailer(gif) != GIF_OK) {
            s->failed(error);
            return nullptr;
        }
    }
    return std::unique_ptr<Writer>(new Writer(std::move(s)));
}

bool Writer::put(const std::vector<std::uint32_t>& picture, const vga::Rect& r,
                 const std::vector<std::uint32_t>* band, int delay_cs, std::string& error) {
    GifFileType* gif = s_->gif;
    GraphicsControlBlock control{};
    control.DisposalMode = DISPOSE_DO_NOT;
    control.UserInputFlag = false;
    control.DelayTime = delay_cs;
    control.TransparentColor = NO_TRANSPARENT_COLOR;
    GifByteType extension[4];
    const auto length = static_cast<int>(EGifGCBToExtension(&control, extension));
    if (EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, length, extension) != GIF_OK)
        return s_->failed(error);
    // A frame is one rectangle: with the band, the picture's part of it spans the width and
    // goes down to the band.
    const vga::Rect p = band && !r.empty() ? vga::Rect{0, r.top, width - 1, height - 1} : r;
    Coded coded = code_colours(picture, p, band, s_->global);
    ColorMapObject* map = nullptr;
    if (!coded.local.empty()) {
        map = GifMakeMapObject(static_cast<int>(coded.local.size()), coded.local.data());
        if (!map) {
            error = "cannot write the GIF: out of memory";
            return false;
        }
    }
    const int n = s_->scale;
    const int w = p.empty() ? 0 : p.width(), h = p.empty() ? 0 : p.height();
    const int band_rows = band ? s_->band_rows : 0;
    // giflib keeps a copy of the last image's own table, and forgets it without freeing it
    // when an image without one follows: it is freed here first.
    if (!map && gif->Image.ColorMap) {
        GifFreeMapObject(gif->Image.ColorMap);
        gif->Image.ColorMap = nullptr;
    }
    const bool ok =
        EGifPutImageDesc(gif, band ? 0 : p.left * n, p.empty() ? height * n : p.top * n,
                         band ? width * n : w * n, h * n + band_rows, false, map) == GIF_OK;
    GifFreeMapObject(map);
    if (!ok) return s_->failed(error);
    // Each pixel an n x n block: each row widened, and put n times.
    std::vector<GifPixelType> line(n > 1 ? static_cast<std::size_t>(w) * static_cast<std::size_t>(n)
                                         : 0);
    for (int y = 0; y < h; ++y) {
        GifPixelType* row =
            &coded.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(w)];
        if (n > 1) {
            blocks::widen(row, static_cast<std::size_t>(w), static_cast<std::size_t>(n),
                          line.data());
            row = line.data();
        }
        for (int copy = 0; copy < n; ++copy)
            if (EGifPutLine(gif, row, w * n) != GIF_OK) return s_->failed(error);
    }
    // The band's rows are at the GIF's own size already.
    const std::size_t band_width = std::size_t{width} * static_cast<std::size_t>(n);
    for (int y = 0; y < band_rows; ++y)
        if (EGifPutLine(gif, &coded.band[static_cast<std::size_t>(y) * band_width], width * n) !=
            GIF_OK)
            return s_->failed(error);
    return true;
}

bool Writer::close(std::string& error) {
    int err = 0;
    const int closed = EGifCloseFile(s_->gif, &err);
    s_->gif = nullptr;
    return closed == GIF_OK || s_->failed(error, err);
}

} // namespace gif_writer
