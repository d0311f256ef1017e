// A display of its own in front of a test's X server, for a program to connect through: the
// bytes pass both ways as they are, the windows are the server's, and the test's own tools
// still reach them on the server. Until hold(): from then on what each connection but the
// first sends is kept back, and reaches the server only once the first one has closed. So the
// server takes a request of SDL's second connection after all of the first one's, as a server
// busy with other clients may.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

namespace window_testing {

class XServer;

class XProxy {
  public:
    explicit XProxy(const XServer& server);
    ~XProxy();
    XProxy(const XProxy&) = delete;
    XProxy& operator=(const XProxy&) = delete;

    const std::string& display() const { return display_; } // ":N"
    // From now on holds back what the later connections send; their number, open now.
    int hold();

  private:
    struct Links;
    std::string display_;
    std::filesystem::path socket_, lock_;
    std::unique_ptr<Links> links_;
};

} // namespace window_testing
