// The recording of a run as an animated GIF: the screen's changes and the text mode's turns
// made into frames, each frame's rectangle LZW-coded by giflib into a .part file that is given
// its name once complete.
#include "recording/gif_recorder.h"

#include "video/render.h"
#include "video/scaler.h"

#include <fcntl.h>
#include <gif_lib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <bitset>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace gif_recorder {
namespace {

constexpr int width = vga::width;
constexpr int height = vga::height;
constexpr int longest_delay_cs = 65535; // what a GIF's 16-bit delay holds
constexpr std::size_t write_chunk = std::size_t{64} * 1024;

// The program's clock in centiseconds, to the nearest. Frames end where the clock does, so the
// rounding of one frame is made good by the next and never adds up.
std::int64_t centiseconds(std::int64_t t_us) {
    return (t_us + 5000) / 10000;
}

std::size_t at(int x, int y) {
    return static_cast<std::size_t>(y) * width + static_cast<std::size_t>(x);
}

// The bounding box of the pixels in which two 640 x 480 pictures differ, within `within`.
vga::Rect difference(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b,
                     const vga::Rect& within) {
    vga::Rect r;
    for (int y = within.top; y <= within.bottom; ++y) {
        const std::uint32_t* pa = &a[at(0, y)];
        const std::uint32_t* pb = &b[at(0, y)];
        int left = within.left;
        while (left <= within.right && pa[left] == pb[left]) ++left;
        if (left > within.right) continue;
        int right = within.right;
        while (pa[right] == pb[right]) --right;
        r.add(left, y, right, y);
    }
    return r;
}

void copy_rect(const std::vector<std::uint32_t>& from, std::vector<std::uint32_t>& to,
               const vga::Rect& r) {
    for (int y = r.top; y <= r.bottom; ++y)
        std::copy(&from[at(r.left, y)], &from[at(r.right, y)] + 1, &to[at(r.left, y)]);
}

// Which text rows differ between two screens, the cursor and the phases taken into account.
std::bitset<vga::rows> changed_rows(const vga::Adapter& was, render::Phases was_phases,
                                    const vga::Adapter& now, render::Phases phases) {
    std::bitset<vga::rows> rows;
    const bool cursor_moved = was.row != now.row || was.col != now.col;
    const bool cursor_turned = was_phases.cursor_on != phases.cursor_on;
    const bool blink_turned = was_phases.blink_on != phases.blink_on;
    for (int row = 0; row < vga::rows; ++row) {
        const auto begin = now.cells.begin() + static_cast<std::ptrdiff_t>(row) * vga::columns;
        const auto before = was.cells.begin() + static_cast<std::ptrdiff_t>(row) * vga::columns;
        const bool blinks = std::any_of(begin, begin + vga::columns,
                                        [](const vga::Cell& c) { return c.attr & 0x80; });
        rows[static_cast<std::size_t>(row)] =
            !std::equal(begin, begin + vga::columns, before) || (blink_turned && blinks);
    }
    if (cursor_moved || cursor_turned) {
        rows.set(static_cast<std::size_t>(was.row));
        rows.set(static_cast<std::size_t>(now.row));
    }
    return rows;
}

bool same_text_look(const vga::Adapter& a, const vga::Adapter& b) {
    return a.palette == b.palette && a.fonts.f16 == b.fonts.f16;
}

// A frame's colours as GIF indices: into the global table when it holds them all, else into
// a table of the frame's own.
struct Coded {
    std::vector<GifPixelType> pixels; // row by row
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

Coded code_colours(const std::vector<std::uint32_t>& picture, const vga::Rect& r,
                   const std::array<std::uint32_t, 16>& global) {
    std::vector<std::uint32_t> colours; // sorted, each once
    std::uint32_t previous = picture[at(r.left, r.top)] ^ 1;
    for (int y = r.top; y <= r.bottom; ++y)
        for (int x = r.left; x <= r.right; ++x) {
            const std::uint32_t c = picture[at(x, y)];
            if (c == previous) continue;
            previous = c;
            const auto it = std::lower_bound(colours.begin(), colours.end(), c);
            if (it == colours.end() || *it != c) colours.insert(it, c);
        }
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
    coded.pixels.reserve(static_cast<std::size_t>(r.right - r.left + 1) *
                         static_cast<std::size_t>(r.bottom - r.top + 1));
    previous = picture[at(r.left, r.top)];
    GifPixelType previous_index = index[static_cast<std::size_t>(
        std::lower_bound(colours.begin(), colours.end(), previous) - colours.begin())];
    for (int y = r.top; y <= r.bottom; ++y)
        for (int x = r.left; x <= r.right; ++x) {
            const std::uint32_t c = picture[at(x, y)];
            if (c != previous) {
                previous = c;
                previous_index = index[static_cast<std::size_t>(
                    std::lower_bound(colours.begin(), colours.end(), c) - colours.begin())];
            }
            coded.pixels.push_back(previous_index);
        }
    return coded;
}

} // namespace

struct Recorder::State {
    Options options;
    std::string part; // options.path + ".part"
    int fd = -1;
    std::vector<GifByteType> buffer; // written to fd in chunks
    int write_errno = 0;
    GifFileType* gif = nullptr;
    bool failed = false, done = false;
    std::string error;

    // The screen: the last sample that changed it, and its phases in text mode.
    bool sampled = false;
    vga::Adapter last;
    render::Phases phases;
    std::int64_t latest_us = 0;  // the latest moment sampled or turned
    std::int64_t written_cs = 0; // the delays written so far, added up
    bool started = false;        // a frame has been written
    vga::Rect unwritten;         // where `screen` may differ from `canvas`
    std::array<std::uint32_t, 16> global{};

    // 640 x 480 pictures in 0xRRGGBB: what the GIF shows after the frames written so far; what
    // the screen looks like; what it is about to look like.
    std::vector<std::uint32_t> canvas, screen, fresh;
    render::Image text; // the 720 x 400 text picture that `fresh` is scaled from
    scaler::Fit text_fit =
        scaler::fit(render::text_width, render::text_height, scaler::Box{0, 0, width, height});

    ~State() {
        if (gif) EGifCloseFile(gif, nullptr);
        if (fd >= 0) {
            ::close(fd);
            ::unlink(part.c_str());
        }
    }

    // Fails the recording: the reason kept, the .part file removed.
    bool fail(const std::string& reason) {
        if (failed) return false;
        failed = true;
        error = options.path + ": " + reason;
        if (gif) EGifCloseFile(gif, nullptr); // its last writes fail quietly now
        gif = nullptr;
        if (fd >= 0) ::close(fd);
        fd = -1;
        ::unlink(part.c_str());
        return false;
    }

    bool gif_failed() {
        return fail(write_errno ? std::strerror(write_errno)
                                : std::string("cannot write the GIF: ") +
                                      GifErrorString(gif ? gif->Error : 0));
    }

    bool flush_buffer() {
        std::size_t done_bytes = 0;
        while (done_bytes < buffer.size()) {
            const ssize_t n = ::write(fd, buffer.data() + done_bytes, buffer.size() - done_bytes);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                write_errno = n < 0 ? errno : EIO;
                return false;
            }
            done_bytes += static_cast<std::size_t>(n);
        }
        buffer.clear();
        return true;
    }

    static int output(GifFileType* g, const GifByteType* data, int length) {
        State& s = *static_cast<State*>(g->UserData);
        if (s.write_errno || s.failed) return 0;
        s.buffer.insert(s.buffer.end(), data, data + length);
        if (s.buffer.size() >= write_chunk && !s.flush_buffer()) return 0;
        return length;
    }

    bool start_file() {
        int err = 0;
        gif = EGifOpen(this, output, &err);
        if (!gif) return fail(std::string("cannot write the GIF: ") + GifErrorString(err));
        EGifSetGifVersion(gif, true);
        std::array<GifColorType, 16> colours{};
        for (std::size_t c = 0; c < colours.size(); ++c) colours[c] = gif_colour(global[c]);
        ColorMapObject* map = GifMakeMapObject(16, colours.data());
        const bool ok = map && EGifPutScreenDesc(gif, width, height, 8, 0, map) == GIF_OK;
        GifFreeMapObject(map);
        if (!ok) return gif_failed();
        if (options.loop) {
            // The Netscape extension: loop count 0, for ever.
            static const GifByteType loop_for_ever[3] = {1, 0, 0};
            if (EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) != GIF_OK ||
                EGifPutExtensionBlock(gif, 11, "NETSCAPE2.0") != GIF_OK ||
                EGifPutExtensionBlock(gif, 3, loop_for_ever) != GIF_OK ||
                EGifPutExtensionTrailer(gif) != GIF_OK)
                return gif_failed();
        }
        return true;
    }

    // One GIF image: the rectangle r of `screen`, shown for delay_cs.
    bool put_image(const vga::Rect& r, int delay_cs) {
        GraphicsControlBlock control{};
        control.DisposalMode = DISPOSE_DO_NOT;
        control.UserInputFlag = false;
        control.DelayTime = delay_cs;
        control.TransparentColor = NO_TRANSPARENT_COLOR;
        GifByteType extension[4];
        const auto length = static_cast<int>(EGifGCBToExtension(&control, extension));
        if (EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, length, extension) != GIF_OK)
            return gif_failed();
        Coded coded = code_colours(screen, r, global);
        ColorMapObject* map = nullptr;
        if (!coded.local.empty()) {
            map = GifMakeMapObject(static_cast<int>(coded.local.size()), coded.local.data());
            if (!map) return fail("cannot write the GIF: out of memory");
        }
        const int w = r.right - r.left + 1, h = r.bottom - r.top + 1;
        // giflib keeps a copy of the last image's own table, and forgets it without freeing it
        // when an image without one follows: it is freed here first.
        if (!map && gif->Image.ColorMap) {
            GifFreeMapObject(gif->Image.ColorMap);
            gif->Image.ColorMap = nullptr;
        }
        const bool ok = EGifPutImageDesc(gif, r.left, r.top, w, h, false, map) == GIF_OK;
        GifFreeMapObject(map);
        if (!ok) return gif_failed();
        for (int y = 0; y < h; ++y)
            if (EGifPutLine(
                    gif, &coded.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(w)],
                    w) != GIF_OK)
                return gif_failed();
        copy_rect(screen, canvas, r);
        return true;
    }

    // The screen as a frame of delay_cs: the rectangle in which it differs from what the GIF
    // shows (one pixel when nothing does: a frame still has to carry the time).
    bool write_frame(std::int64_t delay_cs) {
        if (!gif && !start_file()) return false;
        // The first frame is all of the screen: before it a viewer shows nothing, or any
        // colour it likes.
        vga::Rect r = !started            ? vga::Rect{0, 0, width - 1, height - 1}
                      : unwritten.empty() ? unwritten
                                          : difference(screen, canvas, unwritten);
        started = true;
        unwritten = {};
        if (r.empty()) r = {0, 0, 0, 0};
        int first = static_cast<int>(std::min<std::int64_t>(delay_cs, longest_delay_cs));
        if (!put_image(r, first)) return false;
        for (std::int64_t left = delay_cs - first; left > 0; left -= longest_delay_cs)
            if (!put_image({0, 0, 0, 0},
                           static_cast<int>(std::min<std::int64_t>(left, longest_delay_cs))))
                return false;
        written_cs += delay_cs;
        return true;
    }

    // The screen as it has looked since the frame before is over at end_us.
    bool end_screen(std::int64_t end_us) {
        const std::int64_t delay = centiseconds(end_us) - written_cs;
        if (delay < shortest_cs) return true; // its time goes to the next frame
        return write_frame(delay);
    }

    // Renders rows of the text picture of `a` into `fresh`; the rectangle of `fresh` drawn.
    vga::Rect render_text(const vga::Adapter& a, render::Phases ph,
                          const std::bitset<vga::rows>& rows) {
        vga::Rect drawn;
        for (int row = 0; row < vga::rows; ++row) {
            if (!rows[static_cast<std::size_t>(row)]) continue;
            render::text_row(a, row, ph.blink_on, ph.cursor_on, text);
        }
        scaler::Target target{fresh.data(), static_cast<std::ptrdiff_t>(width) * 4, width, height,
                              0};
        for (int row = 0; row < vga::rows;) {
            if (!rows[static_cast<std::size_t>(row)]) {
                ++row;
                continue;
            }
            int end = row;
            while (end < vga::rows && rows[static_cast<std::size_t>(end)]) ++end;
            const scaler::Box b =
                scaler::draw({text.rgb.data(), text.width, text.height}, text_fit,
                             {0, row * 16, render::text_width - 1, end * 16 - 1}, target);
            if (!b.empty()) drawn.add(b.x, b.y, b.x + b.w - 1, b.y + b.h - 1);
            row = end;
        }
        return drawn;
    }

    // Draws `a` at t into `fresh`, where it may differ from the screen; the rectangle drawn.
    vga::Rect draw_fresh(const vga::Adapter& a, render::Phases ph, bool everything) {
        if (a.mode == vga::Mode::graphics) {
            vga::Rect r;
            if (everything) {
                r = {0, 0, width - 1, height - 1};
            } else {
                for (int y = 0; y < height; ++y) {
                    const std::uint8_t* now = a.pixel_row(y);
                    const std::uint8_t* was = last.pixel_row(y);
                    if (std::memcmp(now, was, width) == 0) continue;
                    int left = 0, right = width - 1;
                    while (now[left] == was[left]) ++left;
                    while (now[right] == was[right]) --right;
                    r.add(left, y, right, y);
                }
            }
            for (int y = r.top; y <= r.bottom && !r.empty(); ++y) {
                const std::uint8_t* in = a.pixel_row(y);
                for (int x = r.left; x <= r.right; ++x) fresh[at(x, y)] = a.palette[in[x] & 15];
            }
            return r;
        }
        const std::bitset<vga::rows> rows =
            everything ? std::bitset<vga::rows>().set() : changed_rows(last, phases, a, ph);
        return render_text(a, ph, rows);
    }

    // The screen of `a` at t: when it looks different, the screen before ends at t.
    bool look_at(const vga::Adapter& a, std::int64_t t) {
        const render::Phases ph = render::phases_at(t);
        const bool everything =
            a.mode != last.mode ||
            (a.mode == vga::Mode::graphics ? a.palette != last.palette : !same_text_look(a, last));
        const vga::Rect drawn = draw_fresh(a, ph, everything);
        const vga::Rect changed = drawn.empty() ? drawn : difference(fresh, screen, drawn);
        if (!changed.empty()) {
            if (!end_screen(t)) return false;
            copy_rect(fresh, screen, changed);
            unwritten.add(changed.left, changed.top, changed.right, changed.bottom);
        }
        remember(a, drawn, everything);
        phases = ph;
        return true;
    }

    // Keeps what `last` needs of a: the pixels drawn afresh, or the text screen.
    void remember(const vga::Adapter& a, const vga::Rect& drawn, bool everything) {
        if (&a == &last) return;
        if (everything) {
            last = a;
        } else if (a.mode == vga::Mode::graphics) {
            for (int y = drawn.top; y <= drawn.bottom && !drawn.empty(); ++y)
                std::memcpy(&last.pixels[at(0, y)], a.pixel_row(y), width);
        } else {
            last.cells = a.cells;
            last.row = a.row;
            last.col = a.col;
        }
    }

    // The text screen's own changes, the turns of its cursor and blink, from the latest moment
    // looked at up to (not including) t.
    bool turn_until(std::int64_t t) {
        if (last.mode != vga::Mode::text) return true;
        for (std::int64_t turn = render::next_turn(latest_us); turn < t;
             turn = render::next_turn(turn)) {
            if (!look_at(last, turn)) return false;
            latest_us = turn;
        }
        return true;
    }
};

Recorder::Recorder(std::unique_ptr<State> state) : s_(std::move(state)) {}
Recorder::~Recorder() = default;

std::unique_ptr<Recorder> Recorder::open(const Options& options, std::string& error) {
    struct stat st {};
    if (::stat(options.path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
        error = options.path + ": " + std::strerror(EISDIR);
        return nullptr;
    }
    auto s = std::make_unique<State>();
    s->options = options;
    s->part = options.path + ".part";
    s->fd = ::open(s->part.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (s->fd < 0) {
        error = options.path + ": " + std::strerror(errno);
        return nullptr;
    }
    const std::size_t pixels = std::size_t{width} * height;
    s->canvas.assign(pixels, 0);
    s->screen.assign(pixels, 0);
    s->fresh.assign(pixels, 0);
    s->text.width = render::text_width;
    s->text.height = render::text_height;
    s->text.rgb.assign(std::size_t{render::text_width} * render::text_height, 0);
    return std::unique_ptr<Recorder>(new Recorder(std::move(s)));
}

bool Recorder::sample(const vga::Adapter& a, std::int64_t t_us) {
    State& s = *s_;
    if (s.failed) return false;
    if (s.done) return true;
    t_us = std::max(t_us, s.latest_us);
    if (!s.sampled) {
        // The first screen shows from the clock's 0, whenever the program first waits.
        s.sampled = true;
        s.global = a.palette;
        s.last = a;
        s.phases = render::phases_at(t_us);
        s.draw_fresh(a, s.phases, true);
        s.screen = s.fresh;
        s.latest_us = t_us;
        return true;
    }
    if (!s.turn_until(t_us) || !s.look_at(a, t_us)) return false;
    s.latest_us = t_us;
    return true;
}

bool Recorder::finish(std::int64_t t_us) {
    State& s = *s_;
    if (s.failed) return false;
    if (s.done) return true;
    if (!s.turn_until(std::max(t_us, s.latest_us))) return false;
    if (!s.write_frame(hold_cs)) return false;
    int err = 0;
    const int closed = EGifCloseFile(s.gif, &err);
    s.gif = nullptr;
    if (closed != GIF_OK)
        return s.fail(s.write_errno ? std::strerror(s.write_errno)
                                    : std::string("cannot write the GIF: ") + GifErrorString(err));
    if (!s.flush_buffer()) return s.fail(std::strerror(s.write_errno));
    if (::fsync(s.fd) != 0) return s.fail(std::strerror(errno));
    const int fd = s.fd;
    s.fd = -1;
    if (::close(fd) != 0) {
        s.fd = -1;
        ::unlink(s.part.c_str());
        return s.fail(std::strerror(errno));
    }
    if (std::rename(s.part.c_str(), s.options.path.c_str()) != 0) {
        const int e = errno;
        ::unlink(s.part.c_str());
        return s.fail(std::strerror(e));
    }
    s.done = true;
    return true;
}

bool Recorder::sampled() const {
    return s_->sampled;
}

bool Recorder::failed() const {
    return s_->failed;
}

std::int64_t Recorder::latest_us() const {
    return s_->latest_us;
}

const std::string& Recorder::error() const {
    return s_->error;
}

} // namespace gif_recorder
