// The display in a desktop window, through SDL2.
#include "keyboard.h"
#include "terminal.h"
#include "window_display.h"

#include <chrono>

namespace host {
namespace {

class WindowDisplay final : public Display {
  public:
    explicit WindowDisplay(const WindowOptions& options) : options_(options) {}
    bool detect() override { return false; }
    void open() override { open_ = true; }
    bool is_open() const override { return open_; }
    // Microseconds since the display was constructed, not since open. The steady clock never goes
    // back when the system's time is set.
    std::int64_t now() override {
        return std::chrono::duration_cast<std::chrono::microseconds>(
                   std::chrono::steady_clock::now() - start_)
            .count();
    }
    bool wait(std::int64_t, bool for_key) override {
        if (!for_key) return true;
        const int key = terminal::read_key();
        // A negative result means no key was had: nothing is pressed and the caller gets false.
        if (key < 0) return false;
        // The code goes in with the flag false, as named_key gives character keys such as enter.
        keyboard::press({key, false});
        return true;
    }

  private:
    WindowOptions options_;
    bool open_ = false;
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

} // namespace

std::unique_ptr<Display> make_window_display(const WindowOptions& options) {
    return std::make_unique<WindowDisplay>(options);
}

} // namespace host
