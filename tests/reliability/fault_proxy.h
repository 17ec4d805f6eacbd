// A TCP proxy on the loopback between the library and a server, that can
// slow the server's answers down or cut the connection in the middle of
// a listing.  One thread; each accepted client gets its own connection
// to the server.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace reliability {

// Relays bytes between loopback clients and a server on the same machine, delaying answers or
// cutting a connection on request. The constructor opens the listener and then starts a thread,
// which alone adds to and changes pairs_ until the destructor joins it. In that thread Serve polls
// the sockets, Accept pairs a client with a new server connection, and Pass moves one piece in one
// direction. Cut ends a pair, but its descriptors stay open until destruction.
class FaultProxy {
public:
    // delayMs: wait before passing on each piece of the server's answer.
    // cutAtFetch: close the connection when the client sends its n-th
    // "FETCH" of a cursor (0: never).
    FaultProxy(int serverPort, int delayMs, int cutAtFetch)
        : serverPort_(serverPort), delayMs_(delayMs), cutAtFetch_(cutAtFetch) {
        listener_ = socket(AF_INET, SOCK_STREAM, 0);
        int one = 1;
        setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        // Port 0 lets the kernel pick a free port; getsockname below reads it back for port().
        sockaddr_in address = Loopback(0);
        bind(listener_, reinterpret_cast<sockaddr *>(&address), sizeof address);
        listen(listener_, 16);
        socklen_t length = sizeof address;
        getsockname(listener_, reinterpret_cast<sockaddr *>(&address), &length);
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] { Serve(); });
    }
    ~FaultProxy() {
        stop_ = true;
        // Join first: the thread may still be polling or writing to the descriptors closed below.
        thread_.join();
        for (const Pair &p : pairs_) {
            close(p.client);
            close(p.server);
        }
        close(listener_);
    }
    int port() const { return port_; }
    int cuts() const { return cuts_; }

private:
    struct Pair {
        int client, server;
        bool open;
    };

    static sockaddr_in Loopback(int port) {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(static_cast<uint16_t>(port));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        return a;
    }

    void Serve() {
        while (!stop_) {
            std::vector<pollfd> fds{{listener_, POLLIN, 0}};
            for (const Pair &p : pairs_) {
                // poll skips a negative descriptor and reports no events for it, so pair i keeps
                // entries 1 + 2i and 2 + 2i even after a cut.
                fds.push_back({p.open ? p.client : -1, POLLIN, 0});
                fds.push_back({p.open ? p.server : -1, POLLIN, 0});
            }
            // The 20 ms limit lets an idle thread notice stop_.
            if (poll(fds.data(), fds.size(), 20) <= 0) continue;
            if (fds[0].revents & POLLIN) Accept();
            // A pair just accepted has no entries yet: with two polled pairs fds holds 5, and i =
            // 2 would need index 6.
            for (size_t i = 0; i < pairs_.size() && 1 + 2 * i + 1 < fds.size(); ++i) {
                Pair &p = pairs_[i];
                if (fds[1 + 2 * i].revents) Pass(p, p.client, p.server, false);
                // The Pass above may have cut the pair, so open is checked again.
                if (p.open && fds[2 + 2 * i].revents) Pass(p, p.server, p.client, true);
            }
        }
    }

    void Accept() {
        int client = accept(listener_, nullptr, nullptr);
        if (client < 0) return;
        int server = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address = Loopback(serverPort_);
        if (connect(server, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
            close(client);
            close(server);
            return;
        }
        pairs_.push_back({client, server, true});
    }

    void Pass(Pair &p, int from, int to, bool answer) {
        char buffer[16384];
        ssize_t n = read(from, buffer, sizeof buffer);
        if (n <= 0) {
            Cut(p);
            return;
        }
        if (!answer && cutAtFetch_ > 0) {
            std::string text(buffer, static_cast<size_t>(n));
            // The count runs across all connections and is not reset. With cutAtFetch_ 2, a piece
            // holding the second FETCH is dropped whole, unsent.
            for (size_t at = text.find("FETCH"); at != std::string::npos; at = text.find("FETCH", at + 1))
                if (++fetches_ == cutAtFetch_) {
                    ++cuts_;
                    Cut(p);
                    return;
                }
        }
        // Sleeping here holds up every pair, not just this one.
        if (answer && delayMs_ > 0) std::this_thread::sleep_for(std::chrono::milliseconds(delayMs_));
        // write may take fewer bytes than asked, so the rest is sent in further turns.
        for (ssize_t done = 0; done < n;) {
            ssize_t w = write(to, buffer + done, static_cast<size_t>(n - done));
            if (w <= 0) {
                Cut(p);
                return;
            }
            done += w;
        }
    }

    static void Cut(Pair &p) {
        if (!p.open) return;
        shutdown(p.client, SHUT_RDWR);
        shutdown(p.server, SHUT_RDWR);
        p.open = false;
    }

    int serverPort_, delayMs_, cutAtFetch_;
    int listener_ = -1, port_ = 0;
    int fetches_ = 0;
    // Atomic because the test's thread may read it while the proxy runs.
    std::atomic<int> cuts_{0};
    std::atomic<bool> stop_{false};
    std::vector<Pair> pairs_;
    std::thread thread_;
};

}  // namespace reliability
