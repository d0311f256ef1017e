// Linked with --wrap=malloc into a build of the program in which every malloc of its own
// fails: the menu must then go on without its marker image.
#include <cstddef>

extern "C" void* __wrap_malloc(std::size_t) { return nullptr; }
