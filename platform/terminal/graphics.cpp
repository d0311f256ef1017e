// Placeholder until the terminal's pictures are drawn: nothing is sent.
#include "terminal/graphics.h"

namespace terminal_graphics {

struct Painter::State {
    Terminal terminal;
};

Kind detect_kind(bool) { return Kind::symbols; }
Colours detect_colours() { return Colours::c16; }

Painter::Painter(const Terminal& terminal) : state_(std::make_unique<State>(State{terminal})) {}
Painter::~Painter() = default;
void Painter::reset(const Terminal& terminal) { state_->terminal = terminal; }
std::string Painter::draw(const video::Presenter::Update&) { return {}; }

} // namespace terminal_graphics
