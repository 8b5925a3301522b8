/*
 * Collects the names of files opened in one directory from an inotify descriptor, which the
 * destructor closes together with its watch.
 */
#include "support/OpenWatch.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>

namespace gatehold::test {

OpenWatch::OpenWatch(const std::filesystem::path& dir) {
    // Non-blocking, so the read loop in Opened ends once the queue is empty instead of waiting for
    // another event.
    m_Fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (m_Fd >= 0) m_Watch = inotify_add_watch(m_Fd, dir.c_str(), IN_OPEN);
}

OpenWatch::~OpenWatch() {
    if (m_Fd >= 0) close(m_Fd);
}

std::vector<std::string> OpenWatch::Opened() {
    std::vector<std::string> names;
    if (!ok()) return names;
    alignas(inotify_event) char buffer[16384];
    for (;;) {
        const ssize_t n = read(m_Fd, buffer, sizeof buffer);
        if (n <= 0) break;
        for (ssize_t at = 0; at < n;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            names.emplace_back(event->len ? event->name : "");
            // Events vary in size: a fixed header, then `len` bytes of padded name.
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
    return names;
}

}  // namespace gatehold::test
