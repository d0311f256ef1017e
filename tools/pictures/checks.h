// The pictures checked against what the program does with them: a pass of the flow animation,
// as its log records it, leaves the diagram as it found it, and the menu's marker columns are
// black but for the emblem.
#pragma once

#include "canvas.h"

#include <string>
#include <vector>

namespace pictures {

// Each returns the faults found, one line each; none when the picture is right.
std::vector<std::string> check_diagram(const Canvas& diagram);
std::vector<std::string> check_menu_background(const Canvas& background);

} // namespace pictures
