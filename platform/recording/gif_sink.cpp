// The GIF's frames: the screens' times as delays (rounded, carried, split), each frame the
// rectangle in which the screen differs from what the GIF shows, written by the GIF writer.
#include "recording/gif_sink.h"

#include "recording/frame_clock.h"
#include "recording/gif_writer.h"
#include "recording/picture_diff.h"

namespace gif_sink {
namespace {

using picture_diff::copy_rect;
using picture_diff::difference;

constexpr vga::Rect whole_frame{0, 0, sink::width - 1, sink::height - 1};

class GifSink final : public sink::Sink {
  public:
    GifSink(output_file::Stream& out, bool loop, int scale, int hold_cs, int band_rows)
        : out_(out), loop_(loop), scale_(scale), hold_cs_(hold_cs), band_rows_(band_rows),
          canvas_(std::size_t{sink::width} * sink::height, 0) {}

    void begin(const std::array<std::uint32_t, 16>& palette) override { global_ = palette; }

    bool ended(const sink::Screen& screen, std::int64_t t_us, std::string& error) override {
        note(screen);
        const std::int64_t delay = clock_.delay_until(t_us);
        return delay <= 0 || write_frame(screen, delay, error);
    }

    bool finish(const sink::Screen& screen, std::int64_t end_us, std::string& error) override {
        note(screen);
        // The last screen stood until the end: its own time, then the hold. With no hold, a
        // screen that stood no time is not shown at all (a viewer would show it for 10 cs),
        // unless the recording has nothing else.
        const std::int64_t last = clock_.left_until(end_us) + hold_cs_;
        if ((last > 0 || !gif_) && !write_frame(screen, last, error)) return false;
        if (!gif_->close(error)) return false;
        gif_.reset();
        return true;
    }

  private:
    // Where the screen may differ from what the GIF shows, this one's changes added.
    void note(const sink::Screen& screen) {
        unwritten_.add(screen.changed.left, screen.changed.top, screen.changed.right,
                       screen.changed.bottom);
        band_unwritten_ = band_unwritten_ || screen.band_changed;
    }

    // The screen as a frame of delay_cs: the rectangle in which it differs from what the GIF
    // shows, and the band when it changed (one pixel when nothing does: a frame still has to
    // carry the time).
    bool write_frame(const sink::Screen& screen, std::int64_t delay_cs, std::string& error) {
        // The first frame is all of the screen: before it a viewer shows nothing, or any
        // colour it likes.
        const bool first = !gif_;
        if (first &&
            !(gif_ = gif_writer::Writer::start(out_, global_, loop_, scale_, band_rows_, error)))
            return false;
        const std::vector<std::uint32_t>& picture = screen.picture;
        vga::Rect r = first                ? whole_frame
                      : unwritten_.empty() ? unwritten_
                                           : difference(picture, canvas_, unwritten_);
        unwritten_ = {};
        bool band = band_rows_ > 0 && (first || band_unwritten_);
        band_unwritten_ = false;
        if (r.empty() && !band) r = {0, 0, 0, 0};
        for (const int piece : frame_clock::pieces(delay_cs)) {
            if (!gif_->put(picture, r, band ? &screen.band : nullptr, piece, error)) return false;
            copy_rect(picture, canvas_, r);
            r = {0, 0, 0, 0}; // the rest of a long delay: the same screen again
            band = false;
        }
        clock_.written(delay_cs);
        return true;
    }

    output_file::Stream& out_;
    bool loop_;
    int scale_, hold_cs_;
    int band_rows_; // of the caption band, at the GIF's size: 0 for none
    std::array<std::uint32_t, 16> global_{};
    std::unique_ptr<gif_writer::Writer> gif_;
    frame_clock::Clock clock_;
    vga::Rect unwritten_;               // where the screen may differ from `canvas_`
    bool band_unwritten_ = false;       // the band changed since the last frame written
    std::vector<std::uint32_t> canvas_; // what the GIF shows after the frames written so far
};

} // namespace

sink::Maker maker(bool loop, int scale, int hold_cs, int band_rows) {
    return [=](output_file::Stream& out) {
        return std::make_unique<GifSink>(out, loop, scale, hold_cs, band_rows);
    };
}

} // namespace gif_sink
