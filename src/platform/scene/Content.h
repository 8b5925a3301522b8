// Content: the content root (the `content/` folder) and its project settings.
//
// Every file the game loads is named by a content path: relative to the root, forward slashes,
// no "." or ".." segments and not absolute ("prefabs/enemy_small.json"). Paths that break these
// rules, or that lead outside the root through links, are refused; nothing outside the root is
// ever read.
//
// Layout: project.json (the settings), scenes/ (the scene files the scene table names),
// prefabs/ (template files), and record files anywhere else: a record file is a JSON object with
// a "type" member naming its record type.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/data/LoadError.h"
#include "platform/scene/ProjectSettings.h"

namespace platform {

class Content {
  public:
    static constexpr const char* kProjectFile = "project.json";

    // Opens a content root and reads its project.json; nullptr with the errors when that fails.
    static std::shared_ptr<const Content> Open(const std::string& root, LoadErrors& errors);
    // A content root whose settings come from code (tests, tools).
    Content(std::string root, ProjectSettings settings);

    const std::string& root() const { return m_Root; }
    const ProjectSettings& settings() const { return m_Settings; }

    // "" when `path` is a clean content path, else what is wrong with it.
    static std::string CheckPath(std::string_view path);
    // The one place a content path becomes a file: the real path of the file it names, every
    // link followed, checked to lie inside the real root; empty with the reason when the path
    // breaks the rules, leaves the root or names no regular file. Every reader of content
    // (loader, checker, cross-checks, tools) reads through Read, which resolves here first.
    std::filesystem::path Resolve(const std::string& path, std::string& why) const;
    // Reads a whole file by content path; false with the reason ("no such file", ...).
    bool Read(const std::string& path, std::string& text, std::string& why) const;
    bool Exists(const std::string& path) const;
    // Every .json file under `folder` ("" for all), as sorted content paths.
    std::vector<std::string> List(const std::string& folder = {}) const;

  private:
    std::string m_Root;
    ProjectSettings m_Settings;
};

}  // namespace platform
