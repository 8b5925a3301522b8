/*
 * Guards a store file with a non-blocking flock on a sibling file: Acquire returns an object
 * owning the locked descriptor, whose destructor closes it, and a refused caller reads the
 * holder's pid from that same file.
 */
#include "platform/store/StoreLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <system_error>

namespace platform {

namespace fs = std::filesystem;

fs::path StoreLock::LockFile(const fs::path& storeFile) {
    fs::path lock = storeFile;
    // Appends to the file name where /= would add a path component: prefs.sqlite gives
    // prefs.sqlite.lock.
    lock += ".lock";
    return lock;
}

std::unique_ptr<StoreLock> StoreLock::Acquire(const fs::path& storeFile, std::string& error) {
    const fs::path lockFile = LockFile(storeFile);
    std::error_code ec;
    if (lockFile.has_parent_path()) fs::create_directories(lockFile.parent_path(), ec);
    if (ec) {
        error = "cannot create its folder: " + ec.message();
        return nullptr;
    }
    // No O_TRUNC, since the file may hold a running holder's pid. O_CLOEXEC keeps an exec'd child
    // from inheriting the descriptor and with it the lock.
    const int fd = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = "cannot open its lock file " + lockFile.string() + ": " + std::strerror(errno);
        return nullptr;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Saved first because pread and close may overwrite errno.
        const int why = errno;
        char holder[32] = {};
        const ssize_t n = ::pread(fd, holder, sizeof holder - 1, 0);
        ::close(fd);
        std::string pid(holder, n > 0 ? static_cast<size_t>(n) : 0);
        while (!pid.empty() && (pid.back() == '\n' || pid.back() == ' '))
            pid.pop_back();
        if (why == EWOULDBLOCK)
            error = "it is in use by another gatehold" + (pid.empty() ? "" : " (pid " + pid + ")");
        else
            error = std::string("cannot lock it: ") + std::strerror(why);
        return nullptr;
    }
    // The holder's pid, for the message a second process prints; a failure here costs nothing.
    const std::string pid = std::to_string(::getpid()) + "\n";
    // Without truncation, writing 97 over 4242 would leave a stray 2 on a second line.
    if (::ftruncate(fd, 0) == 0) {
        const ssize_t written = ::pwrite(fd, pid.data(), pid.size(), 0);
        (void)written;
    }
    return std::unique_ptr<StoreLock>(new StoreLock(fd));
}

StoreLock::~StoreLock() {
    ::close(m_Fd);  // releases the lock
}

}  // namespace platform
