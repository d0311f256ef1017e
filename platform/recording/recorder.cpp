// The recording of a run: the screen's pictures at the program's waits and at the text mode's
// turns between them, each change the end of the screen before it, handed to the format's sink.
#include "recording/recorder.h"

#include "process/output_file.h"
#include "recording/caption_band.h"
#include "recording/gif_sink.h"
#include "recording/mp4_sink.h"
#include "recording/picture_diff.h"
#include "recording/sink.h"
#include "video/flow_stretch.h"
#include "video/presenter.h"
#include "video/render.h"
#include "video/scaler.h"

#include <algorithm>
#include <array>
#include <vector>

namespace recorder {
namespace {

using picture_diff::copy_rect;
using picture_diff::difference;

constexpr int width = sink::width;
constexpr int height = sink::height;
constexpr vga::Rect whole_frame{0, 0, width - 1, height - 1};

// The format's maker, once what it needs is there: nullptr with the reason when not.
sink::Maker maker(const Options& options, std::string& error) {
    const int band_rows = options.captions ? caption_band::height(options.scale) : 0;
    if (options.format == Options::Format::mp4)
        return mp4_sink::maker(options.scale, options.hold_cs, band_rows, error);
    return gif_sink::maker(options.loop, options.scale, options.hold_cs, band_rows);
}

} // namespace

struct Recorder::State {
    Options options;
    std::unique_ptr<output_file::Stream> file;
    std::unique_ptr<sink::Sink> sink; // after the file: ended before it
    bool failed = false, done = false;
    std::string error;

    video::Presenter presenter;
    bool sampled = false;
    std::int64_t latest_us = 0; // the latest moment sampled or turned
    // Where `screen` differs from the screen handed to the sink before it: all of it at first.
    vga::Rect changed = whole_frame;

    // The caption band, with captions: the caption it shows (none: nullptr), its pixels at the
    // recording's size, drawn in the palette's black and white, and whether they differ from
    // the band handed to the sink before (all of it at first). Empty without captions.
    const char* caption = nullptr;
    std::vector<std::uint32_t> band;
    bool band_changed = true;
    std::uint32_t paper = 0x000000, ink = 0xFFFFFF;

    // 640 x 480 pictures in 0xRRGGBB: what the screen looks like; the text picture about to be
    // shown, scaled.
    std::vector<std::uint32_t> screen, fresh;
    scaler::Fit text_fit =
        scaler::fit(render::text_width, render::text_height, scaler::Box{0, 0, width, height});

    // Fails the recording: the reason kept, the temporary removed.
    bool fail(const std::string& reason) {
        if (failed) return false;
        failed = true;
        error = options.path + ": " + reason;
        file->abandon(); // the sink's last writes fail quietly now
        sink.reset();
        return false;
    }

    // What a present or a turn drew, as a 640 x 480 frame: the presenter's own picture in
    // graphics mode, the text picture scaled into `fresh` as the window shows it; `changed`
    // the rectangle of it in which it may differ from the frame before (the presenter's own
    // change in graphics, the pixels its change is scaled into in text).
    const std::vector<std::uint32_t>& frame_of(const video::Presenter::Update& update,
                                               vga::Rect& changed) {
        const render::Image& picture = *update.picture;
        changed = {};
        if (picture.width == width) {
            for (const vga::Rect& r : update.changed) changed.add(r.left, r.top, r.right, r.bottom);
            return picture.rgb;
        }
        const scaler::Target target{fresh.data(), static_cast<std::ptrdiff_t>(width) * 4, width,
                                    height, 0};
        for (const vga::Rect& r : update.changed) {
            const vga::Rect b = scaler::draw({picture.rgb.data(), picture.width, picture.height},
                                             text_fit, r, target);
            if (!b.empty()) changed.add(b.left, b.top, b.right, b.bottom);
        }
        return fresh;
    }

    // The caption of the moment: the stretch's under way, with captions.
    const char* caption_now() const {
        const flow_stretch::Stretch* s = options.captions ? flow_stretch::under_way() : nullptr;
        return s ? caption_band::caption_of(*s, *options.captions) : nullptr;
    }

    void show_caption(const char* now) {
        caption = now;
        caption_band::draw(caption, options.scale, paper, ink, band);
    }

    sink::Screen handed() const { return {screen, changed, band, band_changed}; }

    // The screen as a present or a turn drew it at t, with the caption of that moment: when it
    // looks different, the screen before ends at t. Where the presenter's picture is the frame
    // before, what it says changed is the difference; after a change of mode, and in a text
    // frame, whose pixels mix the picture's, the difference is found within it.
    bool look(const video::Presenter::Update& update, std::int64_t t, const char* caption_then) {
        vga::Rect changed_here;
        const std::vector<std::uint32_t>& now = frame_of(update, changed_here);
        const bool exact = !update.whole && update.picture->width == width;
        const vga::Rect now_changed =
            exact || changed_here.empty() ? changed_here : difference(now, screen, changed_here);
        const bool new_caption = caption_then != caption;
        if (now_changed.empty() && !new_caption) return true;
        if (std::string why; !sink->ended(handed(), t, why)) return fail(why);
        copy_rect(now, screen, now_changed);
        changed = now_changed;
        band_changed = new_caption;
        if (new_caption) show_caption(caption_then);
        return true;
    }

    // The text screen's own changes, the turns of its cursor and blink, from the latest moment
    // looked at up to (not including) t.
    bool turn_until(std::int64_t t) {
        if (presenter.shown_mode() != vga::Mode::text) return true;
        for (std::int64_t turn = render::next_turn(latest_us); turn < t;
             turn = render::next_turn(turn)) {
            if (!look(presenter.turn(turn), turn, caption)) return false;
            latest_us = turn;
        }
        return true;
    }
};

Recorder::Recorder(std::unique_ptr<State> state) : s_(std::move(state)) {}
Recorder::~Recorder() = default;

std::unique_ptr<Recorder> Recorder::open(const Options& options, std::string& error) {
    std::string why;
    const sink::Maker make = maker(options, why);
    if (!make) {
        error = options.path + ": " + why;
        return nullptr;
    }
    auto s = std::make_unique<State>();
    s->options = options;
    s->file = output_file::Stream::open(options.path, why);
    if (!s->file) {
        error = options.path + ": " + why;
        return nullptr;
    }
    s->sink = make(*s->file);
    const std::size_t pixels = std::size_t{width} * height;
    s->screen.assign(pixels, 0);
    s->fresh.assign(pixels, 0);
    if (options.captions) {
        // The stretches are told from the lines the program draws from now on.
        flow_stretch::watch();
        s->show_caption(nullptr);
    }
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
        const std::array<std::uint32_t, 16>& palette = pc::machine.video.palette;
        s.sink->begin(palette);
        vga::Rect changed;
        s.screen = s.frame_of(s.presenter.present(t_us), changed);
        if (s.options.captions) {
            // The band's colours are the GIF's global table's: its frames need no table of
            // their own for it.
            s.paper = palette[0];
            s.ink = palette[15];
            s.show_caption(s.caption_now());
        }
        s.latest_us = t_us;
        return true;
    }
    if (!s.turn_until(t_us) || !s.look(s.presenter.present(t_us), t_us, s.caption_now()))
        return false;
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
    if (!s.sink->finish(s.handed(), end, why)) return s.fail(why);
    s.sink.reset();
    if (!s.file->finish(why)) return s.fail(why);
    s.done = true;
    return true;
}

void Recorder::abandon(const std::string& reason) {
    State& s = *s_;
    if (s.done) return;
    s.done = true;
    if (!reason.empty()) s.error = s.options.path + ": " + reason;
    s.file->abandon();
    s.sink.reset();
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

} // namespace recorder
