// An MP4 module whose library is missing when it is opened: the loader refuses it, naming the
// library.
extern "C" int npp_absent_library();

extern "C" int npp_needy_module() {
    return npp_absent_library();
}
