// The panel and the tip, laid over the window's picture.
#include "window/overlay.h"

#include "window/number_tip.h"

#include <algorithm>
#include <cstdint>

namespace overlay {
namespace {

// The tip's corner from the pointer, as the page puts it.
constexpr int tip_gap = 14;

// Copies the part of a picture of the box that lies in `clip` into the target; rows of the box
// below the picture are as its last row.
void blit(const scaler::Target& target, const render::Image& image, const scaler::Box& box,
          const scaler::Box& clip) {
    if (image.width <= 0 || image.height <= 0) return;
    const int left = std::max({box.x, clip.x, 0});
    const int right = std::min({box.x + box.w, clip.x + clip.w, target.width});
    const int top = std::max({box.y, clip.y, 0});
    const int bottom = std::min({box.y + box.h, clip.y + clip.h, target.height});
    for (int y = top; y < bottom; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(static_cast<unsigned char*>(target.pixels) +
                                                     y * target.pitch);
        const int row_of_image = std::min(y - box.y, image.height - 1);
        const std::uint32_t* from = image.rgb.data() + static_cast<std::size_t>(row_of_image) *
                                                           static_cast<std::size_t>(image.width);
        for (int x = left; x < right; ++x) row[x] = from[x - box.x] | target.opaque;
    }
}

} // namespace

scaler::Box Overlay::view(int width, int height) const {
    if (panel_shown_) return english_panel::place(width, height).view;
    return scaler::letterbox(width, height);
}

bool Overlay::covers(int x, int y) const {
    const scaler::Box& b = panel_.box();
    return panel_shown_ && x >= b.x && y >= b.y && x < b.x + b.w && y < b.y + b.h;
}

void Overlay::point(int n, int x, int y) {
    if (n == tip_n_) return;
    tip_n_ = n;
    tip_x_ = x;
    tip_y_ = y;
    changed_ = true;
}

bool Overlay::follow(const shown_screen::Screen& screen, const flow_stretch::Stretch* now,
                     int width, int height) {
    if (screen.kind != shown_screen::Kind::diagram && tip_n_ != 0) point(0, 0, 0);
    if (panel_shown_ && panel_.show(screen, now, width, height)) changed_ = true;
    if (tip_n_ != 0 && (changed_ || height != height_)) {
        height_ = height;
        tip_ = number_tip::drawn(tip_n_, height);
        // Beside the pointer, below and right of it; left of it or above it where the window
        // ends.
        int x = tip_x_ + tip_gap, y = tip_y_ + tip_gap + 4;
        if (x + tip_.width > width) x = tip_x_ - tip_gap - tip_.width;
        if (y + tip_.height > height) y = tip_y_ - tip_gap - tip_.height;
        tip_box_ = {std::max(x, 0), std::max(y, 0), tip_.width, tip_.height};
        changed_ = true;
    }
    const bool changed = changed_;
    changed_ = false;
    return changed;
}

void Overlay::draw(const scaler::Target& target, bool whole,
                   const std::vector<scaler::Box>& drawn) {
    const scaler::Box all{0, 0, target.width, target.height};
    const auto lay = [&](const render::Image& image, const scaler::Box& box) {
        if (whole)
            blit(target, image, box, all);
        else
            for (const scaler::Box& d : drawn) blit(target, image, box, d);
    };
    if (panel_shown_) lay(panel_.pixels(), panel_.box());
    if (tip_n_ != 0) lay(tip_, tip_box_);
}

} // namespace overlay
