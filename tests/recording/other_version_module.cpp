// An MP4 module of another version, an older one: its entry point has another name, which the
// program does not look for.
extern "C" const void* npp_mp4_functions_1() {
    return nullptr;
}
