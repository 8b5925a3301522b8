// StoreLock: one gatehold process at a time on a store file, so that two runs never overwrite
// each other's results. It is an advisory lock (flock) on "<store file>.lock" beside the store,
// held until the lock is destroyed or the process ends, however it ends; the file itself stays
// and names the process that last held it. Tools that only read the store do not take it.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

namespace platform {

class StoreLock {
  public:
    // Takes the lock of `storeFile`, creating its folder when missing, or answers nothing with
    // the reason in `error` ("it is in use by another gatehold (pid 4242)").
    static std::unique_ptr<StoreLock> Acquire(const std::filesystem::path& storeFile,
                                              std::string& error);
    ~StoreLock();
    StoreLock(const StoreLock&) = delete;
    StoreLock& operator=(const StoreLock&) = delete;

    static std::filesystem::path LockFile(const std::filesystem::path& storeFile);

  private:
    explicit StoreLock(int fd) : m_Fd(fd) {}
    int m_Fd;
};

}  // namespace platform
