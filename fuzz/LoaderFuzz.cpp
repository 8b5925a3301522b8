// The loader under libFuzzer: each input is read as a scene file of the shipped content (so its
// templates, records, sounds and pool IDs are there to be named) into a staging scene that never
// enters the world, then dropped. Reports are the loader's business; only a crash, a leak or a
// sanitizer's finding is a failure.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "GameTypes.h"
#include "platform/audio/AudioSystem.h"
#include "platform/data/ContentLoader.h"
#include "platform/data/NameCheck.h"
#include "platform/runtime/Engine.h"
#include "platform/scene/Content.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneManager.h"

namespace {

struct Loader {
    std::shared_ptr<const platform::Content> content;
    std::unique_ptr<platform::Engine> engine;
    platform::LoadEnvironment env;

    Loader() {
        RegisterGameTypes();
        platform::LoadErrors errors;
        content = platform::Content::Open(GATEHOLD_CONTENT_DIR, errors);
        if (!content) __builtin_trap();
        engine = std::make_unique<platform::Engine>(content->settings().ToEngineSettings());
        platform::SceneManager& manager = engine->Service<platform::SceneManager>();
        manager.UseContent(content);
        engine->Service<platform::AudioSystem>().LoadRegistry(*content, errors);
        env.content = content.get();
        env.templates = &manager.templates();
        env.records = &manager.records();
        env.library = &engine->Library();
        env.logTolerated = false;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Loader loader;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    // Cross-file names are collected as a content check does, so that path runs too.
    platform::NameCheck names;
    platform::Scene staging("FUZZ", false);
    staging.SetLoadedInternal(false);
    platform::LoadSession session(loader.env);
    session.ReadScene("scenes/FUZZ.json", text, "FUZZ", staging);
    (void)names.Unresolved();
    return 0;
}
