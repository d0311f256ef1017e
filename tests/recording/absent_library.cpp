// A library that the needy module links and that is not there when the program opens it, as
// FFmpeg's are not on a machine without them.
extern "C" int npp_absent_library() {
    return 1;
}
