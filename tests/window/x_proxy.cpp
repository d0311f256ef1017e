// The display in front of the server: a thread that passes each connection's bytes on, and
// holds back those of the later connections once asked.
#include "x_proxy.h"

#include "x_session.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

namespace window_testing {
namespace {

// One thread runs a poll loop that accepts connections on the proxy's own socket, pairs each with
// a new connection to the server's socket and copies bytes both ways. Links are appended and not
// erased, so an index keeps naming the same connection, and a closed one stays with both
// descriptors at -1. hold() runs on the caller's thread and shares the list and the holding state
// with the loop under one lock. The listening socket must be ready before the thread starts, and
// the thread must be joined before the destructor touches what it used.
sockaddr_un unix_address(const std::filesystem::path& path) {
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    std::strncpy(a.sun_path, path.c_str(), sizeof a.sun_path - 1);
    return a;
}

void write_all(int fd, const char* data, std::size_t n) {
    while (n > 0) {
        const ssize_t w = ::write(fd, data, n);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return; // the other end is gone: what it was sent no longer matters
        data += w;
        n -= static_cast<std::size_t>(w);
    }
}

} // namespace

struct XProxy::Links {
    struct Link {
        int client = -1, server = -1;
        std::string held; // what the client sent while held back
    };

    int listener = -1;
    int wake[2] = {-1, -1}; // written to end the thread
    std::filesystem::path server_socket;
    // Guards holding and first, and keeps hold() from reading links while the thread changes them.
    // The thread sleeps in poll() without it, so hold() does not wait for traffic.
    std::mutex lock;
    bool holding = false;  // from hold() on, until the first connection closes
    std::size_t first = 0; // the first connection open at hold()
    std::vector<Link> links;
    std::thread thread;

    // The end of either side closes both. A second call for the same link finds -1 and closes
    // nothing, which the destructor relies on. The caller has the lock, or the thread has been
    // joined.
    void close_link(std::size_t k) {
        Link& l = links[k];
        if (l.client >= 0) ::close(l.client);
        if (l.server >= 0) ::close(l.server);
        l.client = l.server = -1;
        if (k != first || !holding) return;
        // All that the first connection asked is done (its last request was a round trip), so
        // what the others held back comes after it.
        holding = false;
        for (Link& other : links) {
            if (other.server >= 0) write_all(other.server, other.held.data(), other.held.size());
            other.held.clear();
        }
    }

    void accept_one() {
        const int client = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) return;
        const int server = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const sockaddr_un a = unix_address(server_socket);
        if (server < 0 || ::connect(server, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0) {
            ::close(client);
            if (server >= 0) ::close(server);
            return;
        }
        links.push_back({client, server, {}});
    }

    void pass_on(std::size_t k, bool from_client) {
        char buffer[65536];
        Link& l = links[k];
        // Called after poll() reported the descriptor, so this does not block. What exceeds the
        // buffer stays in the socket, and the next poll() reports it again.
        const ssize_t n = ::read(from_client ? l.client : l.server, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) return;
        if (n <= 0) {
            close_link(k);
            return;
        }
        const auto size = static_cast<std::size_t>(n);
        if (!from_client)
            write_all(l.client, buffer, size);
        else if (holding && k != first)
            l.held.append(buffer, size);
        else
            write_all(l.server, buffer, size);
    }

    void run() {
        for (;;) {
            // Built anew each round, as links come and close. Link k has entries 2 + 2k and 3 +
            // 2k: link 1 is at 4 and 5. poll() skips the -1 of a closed link and leaves its
            // revents 0.
            std::vector<pollfd> fds{{wake[0], POLLIN, 0}, {listener, POLLIN, 0}};
            for (const Link& l : links) {
                fds.push_back({l.client, POLLIN, 0});
                fds.push_back({l.server, POLLIN, 0});
            }
            if (::poll(fds.data(), fds.size(), -1) < 0) {
                if (errno == EINTR) continue;
                return;
            }
            if (fds[0].revents) return;
            const std::lock_guard<std::mutex> hold(lock);
            const std::size_t known = links.size(); // those polled
            for (std::size_t k = 0; k < known; ++k) {
                const short from_client = fds[2 + 2 * k].revents,
                            from_server = fds[3 + 2 * k].revents;
                // The descriptors are looked at again because passing on the client's bytes may
                // have closed this link, or an earlier one.
                if (links[k].client >= 0 && from_client) pass_on(k, true);
                if (links[k].server >= 0 && from_server) pass_on(k, false);
            }
            // After the loop, since this may grow links, and fds has no entries for a new one
            // until the next round.
            if (fds[1].revents & POLLIN) accept_one();
        }
    }
};

XProxy::XProxy(const XServer& server) : links_(std::make_unique<Links>()) {
    links_->server_socket = "/tmp/.X11-unix/X" + server.display().substr(1);
    // A display number that no server has: its lock file, made here, keeps Xvfb's -displayfd
    // from taking it while the proxy is there.
    for (int n = 600; n < 1000 && display_.empty(); ++n) {
        const std::filesystem::path lock = "/tmp/.X" + std::to_string(n) + "-lock";
        const std::filesystem::path socket = "/tmp/.X11-unix/X" + std::to_string(n);
        if (std::filesystem::exists(socket)) continue;
        // O_EXCL makes the claim atomic: if another process made the lock file first, open fails
        // and the next number is tried.
        const int fd = ::open(lock.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0444);
        if (fd < 0) continue;
        char pid[16];
        const int length = std::snprintf(pid, sizeof pid, "%10d\n", static_cast<int>(::getpid()));
        write_all(fd, pid, static_cast<std::size_t>(length));
        ::close(fd);
        display_ = ":" + std::to_string(n);
        socket_ = socket;
        lock_ = lock;
    }
    if (display_.empty()) throw std::runtime_error("no free display number for the proxy");
    links_->listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_un a = unix_address(socket_);
    if (links_->listener < 0 ||
        ::bind(links_->listener, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0 ||
        ::listen(links_->listener, 8) != 0 || ::pipe2(links_->wake, O_CLOEXEC) != 0) {
        // A constructor that throws gets no destructor call, so the lock file must go here or the
        // number would stay taken.
        std::filesystem::remove(lock_);
        throw std::runtime_error("cannot listen on " + socket_.string());
    }
    links_->thread = std::thread([this] { links_->run(); });
}

XProxy::~XProxy() {
    write_all(links_->wake[1], "x", 1);
    links_->thread.join();
    // If the hold still stands, closing the first link sends the server what the open later ones
    // held back.
    for (std::size_t k = 0; k < links_->links.size(); ++k) links_->close_link(k);
    for (const int fd : {links_->listener, links_->wake[0], links_->wake[1]}) ::close(fd);
    std::error_code ignored;
    std::filesystem::remove(socket_, ignored);
    std::filesystem::remove(lock_, ignored);
}

int XProxy::hold() {
    const std::lock_guard<std::mutex> hold(links_->lock);
    int open = 0;
    // Runs from the last link down, so first ends as the lowest open index. With link 0 closed and
    // 1 and 2 open, first becomes 1 and the result is 2, the first one included. With none open
    // the result is 0 and nothing is held.
    for (std::size_t k = links_->links.size(); k-- > 0;)
        if (links_->links[k].client >= 0) {
            links_->first = k;
            ++open;
        }
    links_->holding = open > 0;
    return open;
}

} // namespace window_testing
