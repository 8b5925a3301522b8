// A content root written into a temporary directory, for tests that load scenes, templates and
// records from files. Settings declare the tags "Player" and "Enemy" and the layer 8 "Enemy".
#pragma once

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "platform/scene/Content.h"
#include "support/World.h"

namespace gatehold::test {

class ContentFixture {
  public:
    ContentFixture() {
        m_Settings.tags = {"Untagged", "Player", "Enemy"};
        m_Settings.layers[8] = "Enemy";
        m_Settings.baseScene = "BASE";
    }
    const std::filesystem::path& root() const { return m_Dir.path(); }

    // Writes a file by content path (folders are created).
    void Write(const std::string& path, const std::string& text) const {
        const auto full = m_Dir.path() / path;
        std::filesystem::create_directories(full.parent_path());
        std::ofstream(full, std::ios::binary) << text;
    }
    // Names a scene in the scene table and writes its file.
    void Scene(const std::string& name, const std::string& text) {
        const std::string file = "scenes/" + name + ".json";
        Write(file, text);
        m_Settings.scenes[name] = file;
    }
    std::shared_ptr<const platform::Content> content() const {
        return std::make_shared<platform::Content>(m_Dir.path().string(), m_Settings);
    }
    platform::ProjectSettings& settings() { return m_Settings; }

  private:
    TempDir m_Dir;
    platform::ProjectSettings m_Settings;
};

}  // namespace gatehold::test
