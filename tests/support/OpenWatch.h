// OpenWatch: tells whether anything opened a file in a directory while it watched, for tests
// that must show a path outside the content root is never opened (checked through inotify, so
// it sees every open of the process, whoever made it).
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace gatehold::test {

class OpenWatch {
  public:
    // Watches `dir` itself (not its subfolders).
    explicit OpenWatch(const std::filesystem::path& dir);
    ~OpenWatch();
    OpenWatch(const OpenWatch&) = delete;
    OpenWatch& operator=(const OpenWatch&) = delete;

    bool ok() const { return m_Fd >= 0 && m_Watch >= 0; }
    // Names of the files opened since the watch began (or the last call), in order.
    std::vector<std::string> Opened();

  private:
    int m_Fd = -1;
    int m_Watch = -1;
};

}  // namespace gatehold::test
