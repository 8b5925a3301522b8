// The headless world fixture: a fresh engine per test with a fixed frame time and physics step,
// a seeded generator, a temporary store, a capture of the log, and helpers to run frames.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "platform/object/GameObject.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/Log.h"
#include "platform/scene/Scene.h"
#include "platform/store/Store.h"

namespace gatehold::test {

class WorldTest : public ::testing::Test {
  protected:
    static constexpr float kFrame = 1.0f / 72.0f;

    WorldTest();
    ~WorldTest() override;

    platform::Engine& engine() { return *m_Engine; }
    platform::Scene& scene() { return *m_Scene; }
    platform::CaptureLogSink& log() { return m_Log; }
    platform::Store& store() { return *m_Store; }
    const std::filesystem::path& tempDir() const { return m_TempDir; }

    void Frame() { m_Engine->Frame(kFrame); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            Frame();
    }
    // Runs frames until `seconds` of game time have passed (at least one frame).
    void RunFor(float seconds);
    // Runs frames until `pred` holds; false when `timeout` seconds of game time passed first.
    bool RunUntil(const std::function<bool()>& pred, float timeout);

    platform::GameObject* Create(const std::string& name, platform::Transform* parent = nullptr) {
        return platform::GameObject::Create(name, parent);
    }

  private:
    std::filesystem::path m_TempDir;
    platform::CaptureLogSink m_Log;
    std::unique_ptr<platform::Store> m_Store;
    std::unique_ptr<platform::Engine> m_Engine;
    platform::Scene* m_Scene = nullptr;
};

// A unique empty directory under the system's temporary directory, removed by the destructor.
class TempDir {
  public:
    TempDir();
    ~TempDir();
    const std::filesystem::path& path() const { return m_Path; }

  private:
    std::filesystem::path m_Path;
};

}  // namespace gatehold::test
