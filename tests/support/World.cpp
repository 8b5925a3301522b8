/*
 * Builds and tears down the headless world that each engine test runs in, and the temporary
 * directories tests write to. The log sink goes in first and the store is made current before the
 * engine is created; the destructor runs the same steps backwards, so the engine still has its
 * store and log while it shuts down. Game time moves only through frames, which the run helpers
 * repeat until a time or a condition is reached.
 */
#include "support/World.h"

#include <unistd.h>

#include <atomic>

namespace gatehold::test {

namespace {
// The process id keeps parallel test programs apart, the atomic counter keeps calls within one
// program apart, and a leftover directory of the same name is cleared first.
std::filesystem::path MakeTempDir() {
    static std::atomic<int> counter{0};
    auto base = std::filesystem::temp_directory_path() /
                ("gatehold-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(base);
    std::filesystem::create_directories(base);
    return base;
}
}  // namespace

TempDir::TempDir() : m_Path(MakeTempDir()) {}
// The error_code overload reports a failed removal without throwing, since an exception leaving a
// destructor would end the program.
TempDir::~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(m_Path, ec);
}

WorldTest::WorldTest() : m_TempDir(MakeTempDir()) {
    platform::Log::AddSink(&m_Log);
    m_Store = platform::Store::Open(m_TempDir / platform::Store::kFileName);
    platform::Store::SetCurrent(m_Store.get());
    platform::EngineSettings settings;
    settings.fixedDeltaTime = 0.02f;
    settings.frameTime = kFrame;
    m_Engine = std::make_unique<platform::Engine>(settings);
    m_Engine->random().Seed(12345);
    m_Scene = &m_Engine->CreateScene("TEST");
}

WorldTest::~WorldTest() {
    m_Engine.reset();
    platform::Store::SetCurrent(nullptr);
    m_Store.reset();
    platform::Log::RemoveSink(&m_Log);
    std::error_code ec;
    std::filesystem::remove_all(m_TempDir, ec);
}

void WorldTest::RunFor(float seconds) {
    // The small tolerance in the loop condition absorbs rounding, so a sum of frame times that
    // lands just short of the end does not cost an extra frame.
    const double end = m_Engine->time().time + seconds;
    do {
        Frame();
    } while (m_Engine->time().time + 1e-6 < end);
}

bool WorldTest::RunUntil(const std::function<bool()>& pred, float timeout) {
    const double end = m_Engine->time().time + timeout;
    while (!pred()) {
        // Tested after the predicate, so a condition met by the very last frame still counts as
        // success.
        if (m_Engine->time().time >= end) return false;
        Frame();
    }
    return true;
}

}  // namespace gatehold::test
