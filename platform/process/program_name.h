// The name that every diagnostic of the port starts with on standard error.
#pragma once

namespace host {

inline constexpr const char* program_name = "npp-mnemo";

} // namespace host
