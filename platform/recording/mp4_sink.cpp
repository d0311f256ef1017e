// The MP4 sink: the encoder's module found from the executable's own place and opened with
// dlopen, the screens' moments in milliseconds, and the file's bytes into the stream.
#include "recording/mp4_sink.h"

#include "recording/mp4_module.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <new>
#include <string>
#include <system_error>

#if !defined(NPP_MP4_MODULE_FROM_BINARY) || !defined(NPP_FFMPEG_PACKAGES)
#error "NPP_MP4_MODULE_FROM_BINARY and NPP_FFMPEG_PACKAGES: the module's place and its needs"
#endif

namespace mp4_sink {
namespace {

// A moment of the program's clock in milliseconds, to the nearest.
std::int64_t milliseconds(std::int64_t t_us) {
    return (t_us + 500) / 1000;
}

// Where the module is: its place from the executable's, as the build and the installation put
// it, so that a build tree, or a package unpacked anywhere, finds its own.
std::filesystem::path module_path(std::string& error) {
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) {
        error = "/proc/self/exe: " + ec.message();
        return {};
    }
    return (self.parent_path() / NPP_MP4_MODULE_FROM_BINARY / "mp4.so").lexically_normal();
}

// The module's functions, loaded once: nullptr with the reason when not.
const npp_mp4_functions* load(std::string& error) {
    static const npp_mp4_functions* functions = nullptr;
    if (functions) return functions;
    std::string why;
    const std::filesystem::path path = module_path(why);
    if (!path.empty()) {
        if (void* module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) {
            using Entry = const npp_mp4_functions* (*)();
            if (const auto entry = reinterpret_cast<Entry>(::dlsym(module, NPP_MP4_ENTRY)))
                functions = entry();
            else
                why = "it is not this program's: no " NPP_MP4_ENTRY " in it";
            if (!functions) ::dlclose(module);
        } else {
            // The loader names the module itself when that is what is missing.
            why = ::dlerror();
            const std::string named = path.string() + ": ";
            if (why.starts_with(named)) why.erase(0, named.size());
        }
    }
    if (!functions)
        error = "an MP4 needs FFmpeg's libraries (on Debian: apt install " NPP_FFMPEG_PACKAGES
                "); the MP4 module " +
                path.string() + " did not load: " + why;
    return functions;
}

class Mp4Sink final : public sink::Sink {
  public:
    Mp4Sink(const npp_mp4_functions& f, output_file::Stream& out, int scale, int hold_cs,
            int band_rows)
        : f_(f), out_(out), scale_(scale), hold_cs_(hold_cs), band_rows_(band_rows) {}
    ~Mp4Sink() override {
        if (encoder_) f_.end(encoder_);
    }
    Mp4Sink(const Mp4Sink&) = delete;
    Mp4Sink& operator=(const Mp4Sink&) = delete;

    // The screen ends at t: a frame, unless it began in the same millisecond.
    bool ended(const sink::Screen& screen, std::int64_t t_us, std::string& error) override {
        if (milliseconds(t_us) <= milliseconds(shown_from_us_)) return true;
        if (!put(screen, error)) return false;
        shown_from_us_ = t_us;
        return true;
    }

    bool finish(const sink::Screen& screen, std::int64_t end_us, std::string& error) override {
        // The last screen as the GIF has it: its own time, then the hold.
        const std::int64_t end_ms = milliseconds(end_us) + std::int64_t{hold_cs_} * 10;
        // A screen that stood no time is left out, as in the GIF, unless there is no other;
        // that one lasts a millisecond at least.
        const std::int64_t from_ms = milliseconds(shown_from_us_);
        const bool put_last = end_ms > from_ms || !encoder_; // no frame put yet
        if (put_last && !put(screen, error)) return false;
        const unsigned char* bytes = nullptr;
        std::size_t size = 0;
        char reason[NPP_MP4_REASON_SIZE] = {};
        if (!told(f_.close(encoder_, put_last ? std::max(end_ms, from_ms + 1) : end_ms, &bytes,
                           &size, reason),
                  reason, error))
            return false;
        if (out_.write(bytes, size)) return true;
        error = std::strerror(out_.failure());
        return false;
    }

  private:
    // The screen as a frame from its moment on, the encoder started with the first.
    bool put(const sink::Screen& screen, std::string& error) {
        char reason[NPP_MP4_REASON_SIZE] = {};
        if (!encoder_) {
            int status = npp_mp4_failed;
            // The module writes the status through the pointer and keeps none of it.
            // cppcheck-suppress danglingLifetime ; start keeps no pointer to the status
            encoder_ = f_.start(scale_, band_rows_, &status, reason);
            // cppcheck-suppress danglingLifetime ; the same
            if (!encoder_) return told(status, reason, error);
        }
        // cppcheck-suppress invalidLifetime ; the encoder holds no pointer to the status
        return told(f_.put(encoder_, screen.picture.data(),
                           band_rows_ > 0 ? screen.band.data() : nullptr,
                           milliseconds(shown_from_us_), reason),
                    reason, error);
    }

    // A call's status as the sink's: memory that ran out in the encoder ends the run as any
    // allocation that fails does (std::bad_alloc, which the end of the run tells as status 4).
    static bool told(int status, const char* reason, std::string& error) {
        if (status == npp_mp4_ok) return true;
        if (status == npp_mp4_out_of_memory) throw std::bad_alloc();
        error = reason;
        return false;
    }

    const npp_mp4_functions& f_;
    output_file::Stream& out_;
    int scale_, hold_cs_;
    int band_rows_; // of the caption band, at the frames' size: 0 for none
    npp_mp4_encoder* encoder_ = nullptr;
    std::int64_t shown_from_us_ = 0; // when the screen, as a frame, began
};

} // namespace

sink::Maker maker(int scale, int hold_cs, int band_rows, std::string& error) {
    if (scale > largest_scale) {
        error = "an MP4 is recorded at --record-scale 1 to " + std::to_string(largest_scale) +
                ", its frames 2560 x 1920 at the most (a GIF at 1 to 8)";
        return nullptr;
    }
    const npp_mp4_functions* f = load(error);
    if (!f) return nullptr;
    return [f, scale, hold_cs, band_rows](output_file::Stream& out) {
        return std::make_unique<Mp4Sink>(*f, out, scale, hold_cs, band_rows);
    };
}

} // namespace mp4_sink
