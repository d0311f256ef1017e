// The recording of a run: the screen's pictures at the program's waits and at the text mode's
// turns between them, each change the end of a frame, written by the GIF writer.
#include "recording/gif_recorder.h"

#include "process/output_file.h"
#include "recording/gif_writer.h"
#include "recording/mp4_writer.h"
#include "video/presenter.h"
#include "video/render.h"
#include "video/scaler.h"

#include <algorithm>
#include <vector>

namespace gif_recorder {
namespace {

constexpr int width = gif_writer::width;
constexpr int height = gif_writer::height;
constexpr vga::Rect whole_frame{0, 0, width - 1, height - 1};

// A moment of the program's clock in milliseconds, to the nearest.
std::int64_t milliseconds(std::int64_t t_us) {
    return (t_us + 500) / 1000;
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

} // namespace

struct Recorder::State {
    Options options;
    std::unique_ptr<output_file::Stream> file;
    std::unique_ptr<gif_writer::Writer> gif; // after the file: ended before it
    std::unique_ptr<mp4_writer::Writer> mp4; // the same, for an MP4
    std::int64_t shown_from_us = 0;          // when `screen`, as an MP4 frame, began
    bool failed = false, done = false;
    std::string error;

    video::Presenter presenter;
    bool sampled = false;
    std::int64_t latest_us = 0; // the latest moment sampled or turned
    frame_clock::Clock clock;
    vga::Rect unwritten; // where `screen` may differ from `canvas`
    std::array<std::uint32_t, 16> global{};

    // 640 x 480 pictures in 0xRRGGBB: what the GIF shows after the frames written so far; what
    // the screen looks like; the text picture about to be shown, scaled.
    std::vector<std::uint32_t> canvas, screen, fresh;
    scaler::Fit text_fit =
        scaler::fit(render::text_width, render::text_height, scaler::Box{0, 0, width, height});

    // Fails the recording: the reason kept, the temporary removed.
    bool fail(const std::string& reason) {
        if (failed) return false;
        failed = true;
        error = options.path + ": " + reason;
        file->abandon(); // the GIF's last writes fail quietly now
        gif.reset();
        mp4.reset();
        return false;
    }

    // The screen as a frame of delay_cs: the rectangle in which it differs from what the GIF
    // shows (one pixel when nothing does: a frame still has to carry the time).
    bool write_frame(std::int64_t delay_cs) {
        std::string why;
        // The first frame is all of the screen: before it a viewer shows nothing, or any
        // colour it likes.
        const bool first = !gif;
        if (first &&
            !(gif = gif_writer::Writer::start(*file, global, options.loop, options.scale, why)))
            return fail(why);
        vga::Rect r = first               ? whole_frame
                      : unwritten.empty() ? unwritten
                                          : difference(screen, canvas, unwritten);
        unwritten = {};
        if (r.empty()) r = {0, 0, 0, 0};
        for (const int piece : frame_clock::pieces(delay_cs)) {
            if (!gif->put(screen, r, piece, why)) return fail(why);
            copy_rect(screen, canvas, r);
            r = {0, 0, 0, 0}; // the rest of a long delay: the same screen again
        }
        clock.written(delay_cs);
        return true;
    }

    // The screen as an MP4 frame from its moment on.
    bool put_mp4() {
        std::string why;
        if (!mp4 && !(mp4 = mp4_writer::Writer::start(*file, options.scale, why))) return fail(why);
        return mp4->put(screen, milliseconds(shown_from_us), why) || fail(why);
    }

    // The screen ends at t: a frame, unless it began in the same millisecond.
    bool end_mp4_screen(std::int64_t t) {
        if (milliseconds(t) <= milliseconds(shown_from_us)) return true;
        if (!put_mp4()) return false;
        shown_from_us = t;
        return true;
    }

    // What a present or a turn drew, as a 640 x 480 frame: the presenter's own picture in
    // graphics mode, the text picture scaled into `fresh` as the window shows it; `drawn` the
    // rectangle of it drawn.
    const std::vector<std::uint32_t>& frame_of(const video::Presenter::Update& update,
                                               vga::Rect& drawn) {
        const render::Image& picture = *update.picture;
        drawn = {};
        if (picture.width == width) {
            for (const vga::Rect& r : update.drawn) drawn.add(r.left, r.top, r.right, r.bottom);
            return picture.rgb;
        }
        const scaler::Target target{fresh.data(), static_cast<std::ptrdiff_t>(width) * 4, width,
                                    height, 0};
        for (const vga::Rect& r : update.drawn) {
            const scaler::Box b =
                scaler::draw({picture.rgb.data(), picture.width, picture.height}, text_fit,
                             {r.left, r.top, r.right, r.bottom}, target);
            if (!b.empty()) drawn.add(b.x, b.y, b.x + b.w - 1, b.y + b.h - 1);
        }
        return fresh;
    }

    // The screen as a present or a turn drew it at t: when it looks different, the screen
    // before ends at t.
    bool look(const video::Presenter::Update& update, std::int64_t t) {
        vga::Rect drawn;
        const std::vector<std::uint32_t>& now = frame_of(update, drawn);
        const vga::Rect changed = drawn.empty() ? drawn : difference(now, screen, drawn);
        if (changed.empty()) return true;
        if (options.format == Options::Format::mp4) {
            if (!end_mp4_screen(t)) return false;
        } else if (const std::int64_t delay = clock.delay_until(t);
                   delay > 0 && !write_frame(delay)) {
            return false;
        }
        copy_rect(now, screen, changed);
        unwritten.add(changed.left, changed.top, changed.right, changed.bottom);
        return true;
    }

    // The text screen's own changes, the turns of its cursor and blink, from the latest moment
    // looked at up to (not including) t.
    bool turn_until(std::int64_t t) {
        if (presenter.shown_mode() != vga::Mode::text) return true;
        for (std::int64_t turn = render::next_turn(latest_us); turn < t;
             turn = render::next_turn(turn)) {
            if (!look(presenter.turn(turn), turn)) return false;
            latest_us = turn;
        }
        return true;
    }
};

Recorder::Recorder(std::unique_ptr<State> state) : s_(std::move(state)) {}
Recorder::~Recorder() = default;

std::unique_ptr<Recorder> Recorder::open(const Options& options, std::string& error) {
    auto s = std::make_unique<State>();
    s->options = options;
    std::string why;
    s->file = output_file::Stream::open(options.path, why);
    if (!s->file) {
        error = options.path + ": " + why;
        return nullptr;
    }
    const std::size_t pixels = std::size_t{width} * height;
    s->canvas.assign(pixels, 0);
    s->screen.assign(pixels, 0);
    s->fresh.assign(pixels, 0);
    return std::unique_ptr<Recorder>(new Recorder(std::move(s)));
}

bool Recorder::sample(std::int64_t t_us) {
    State& s = *s_;
    if (s.failed) return false;
    if (s.done) return true;
    t_us = std::max(t_us, s.latest_us);
    if (!s.sampled) {
        // The first screen shows from the clock's 0, whenever the program first waits.
        s.sampled = true;
        s.global = pc::machine.video.palette;
        vga::Rect drawn;
        s.screen = s.frame_of(s.presenter.present(t_us), drawn);
        s.latest_us = t_us;
        return true;
    }
    if (!s.turn_until(t_us) || !s.look(s.presenter.present(t_us), t_us)) return false;
    s.latest_us = t_us;
    return true;
}

bool Recorder::finish(std::int64_t t_us) {
    State& s = *s_;
    if (s.failed) return false;
    if (s.done) return true;
    const std::int64_t end = std::max(t_us, s.latest_us);
    if (!s.turn_until(end)) return false;
    std::string why;
    if (s.options.format == Options::Format::mp4) {
        // The last screen as the GIF has it: its own time, then the hold.
        const std::int64_t end_ms = milliseconds(end) + std::int64_t{s.options.hold_cs} * 10;
        // A screen that stood no time is left out, as in the GIF, unless there is no other;
        // that one lasts a millisecond at least.
        const std::int64_t from_ms = milliseconds(s.shown_from_us);
        const bool put_last = end_ms > from_ms || !s.mp4; // no frame put yet
        if (put_last && !s.put_mp4()) return false;
        if (!s.mp4->close(put_last ? std::max(end_ms, from_ms + 1) : end_ms, why))
            return s.fail(why);
        s.mp4.reset();
        if (!s.file->finish(why)) return s.fail(why);
        s.done = true;
        return true;
    }
    // The last screen stood until the end: its own time, then the hold. With no hold, a screen
    // that stood no time is not shown at all (a viewer would show it for 10 cs), unless the
    // recording has nothing else.
    const std::int64_t last = s.clock.left_until(end) + s.options.hold_cs;
    if ((last > 0 || !s.gif) && !s.write_frame(last)) return false;
    if (!s.gif->close(why)) return s.fail(why);
    s.gif.reset();
    if (!s.file->finish(why)) return s.fail(why);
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
