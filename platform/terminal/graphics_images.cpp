// Images at their cells: the box's pixels gathered from the picture (each the picture's pixel
// nearest below, so that a whole multiple keeps every pixel a square block), then the cursor
// to the box's top left cell and the image.
#include "terminal/graphics_images.h"

#include "terminal/graphics_pen.h"

#include <chafa.h>

namespace terminal_graphics {

namespace {

// The sequences libchafa's own database gives kitty and iTerm2, for a terminal found by its
// answer as much as by its environment.
ChafaTermInfo* image_sequences() {
    ChafaTermInfo* info = chafa_term_info_new();
    const std::pair<ChafaTermSeq, const char*> seqs[] = {
        {CHAFA_TERM_SEQ_BEGIN_KITTY_IMMEDIATE_IMAGE_V1,
         "\x1b_Ga=T,f=%1,s=%2,v=%3,c=%4,r=%5,m=1\x1b\\"},
        {CHAFA_TERM_SEQ_END_KITTY_IMAGE, "\x1b_Gm=0\x1b\\"},
        {CHAFA_TERM_SEQ_BEGIN_KITTY_IMAGE_CHUNK, "\x1b_Gm=1;"},
        {CHAFA_TERM_SEQ_END_KITTY_IMAGE_CHUNK, "\x1b\\"},
        {CHAFA_TERM_SEQ_BEGIN_ITERM2_IMAGE,
         "\x1b]1337;File=inline=1;width=%1;height=%2;preserveAspectRatio=0:"},
        {CHAFA_TERM_SEQ_END_ITERM2_IMAGE, "\a"},
    };
    for (const auto& [seq, text] : seqs) chafa_term_info_set_seq(info, seq, text, nullptr);
    return info;
}

} // namespace

struct Images::State {
    Terminal terminal;
    Placement placement;
    std::vector<std::uint32_t> rgb;
    ChafaTermInfo* info = nullptr;
    ChafaCanvasConfig* config = nullptr;
};

Images::Images(const Terminal& terminal, const Placement& placement)
    : state_(std::make_unique<State>()) {
    State& s = *state_;
    s.terminal = terminal;
    s.placement = placement;
    if (terminal.kind == Kind::kitty || terminal.kind == Kind::iterm2) {
        s.info = image_sequences();
        s.config = chafa_canvas_config_new();
        chafa_canvas_config_set_pixel_mode(s.config, terminal.kind == Kind::kitty
                                                         ? CHAFA_PIXEL_MODE_KITTY
                                                         : CHAFA_PIXEL_MODE_ITERM2);
        chafa_canvas_config_set_cell_geometry(s.config, terminal.cell_width, terminal.cell_height);
        chafa_canvas_config_set_dither_mode(s.config, CHAFA_DITHER_MODE_NONE);
        chafa_canvas_config_set_preprocessing_enabled(s.config, FALSE);
    }
}

Images::~Images() {
    if (state_->config) chafa_canvas_config_unref(state_->config);
    if (state_->info) chafa_term_info_unref(state_->info);
}

void Images::draw(const Box& box, const render::Image& picture, const Axis& across,
                  const Axis& down, std::string& out) {
    State& s = *state_;
    const int cw = s.terminal.cell_width, ch = s.terminal.cell_height;
    const int w = (box.right - box.left + 1) * cw, h = (box.bottom - box.top + 1) * ch;
    s.rgb.resize(static_cast<std::size_t>(w) * h);
    std::uint32_t* px = s.rgb.data();
    for (int y = 0; y < h; ++y) {
        const int sy = down.source[static_cast<std::size_t>(box.top * ch + y)];
        for (int x = 0; x < w; ++x) {
            const int sx = across.source[static_cast<std::size_t>(box.left * cw + x)];
            *px++ = sx < 0 || sy < 0
                        ? 0
                        : picture.rgb[static_cast<std::size_t>(sy) * picture_width + sx];
        }
    }
    move_to(s.placement.row + box.top, s.placement.column + box.left, out);
    if (!s.config) {
        sixel(s.rgb, w, h, out);
        return;
    }
    for (std::uint32_t& c : s.rgb) // RGBA in memory's order, opaque
        c = 0xFF000000 | (c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF);
    chafa_canvas_config_set_geometry(s.config, box.right - box.left + 1, box.bottom - box.top + 1);
    ChafaCanvas* canvas = chafa_canvas_new(s.config);
    chafa_canvas_draw_all_pixels(canvas, CHAFA_PIXEL_RGBA8_UNASSOCIATED,
                                 reinterpret_cast<const guint8*>(s.rgb.data()), w, h, w * 4);
    GString* text = chafa_canvas_print(canvas, s.info);
    out.append(text->str, text->len);
    g_string_free(text, TRUE);
    chafa_canvas_unref(canvas);
}

void Images::forget_all(std::string& out) const {
    // Every image kitty holds, placed or not, deleted with its data.
    if (state_->terminal.kind == Kind::kitty) out += "\x1b_Ga=d,d=A\x1b\\";
}

} // namespace terminal_graphics
