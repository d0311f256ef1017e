// The plant diagram, 191.bmp: the reactor, the steam generator, the turbine and generator, the
// condenser, the pumps, the cooling water and the pipes between them.
#pragma once

#include "canvas.h"

namespace pictures {

// The pipes are light green and lie under every dash that the flow animation lights; element
// outlines use other colours so that only pipes are light green.
constexpr Colour kPipe = LightGreen;

Canvas draw_diagram();

} // namespace pictures
