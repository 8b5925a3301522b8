// The content check behind `gatehold check`: loads every scene of the scene table (the base scene
// first, kept aside so the others can reach into it), every template under prefabs/ and every
// record file (a JSON object with a "type", outside scenes/ and prefabs/), and reports every
// error. Every other .json file must at least be well-formed. Nothing is put into the world and
// no game code runs beyond the components' constructors.
//
// It makes an engine of its own, so none may exist while it runs.
#pragma once

#include <functional>
#include <ostream>
#include <string>

#include "platform/data/LoadError.h"

namespace platform {

struct ContentCheckResult {
    LoadErrors errors;    // in the order found, each once
    LoadErrors warnings;  // worth a look but no fault: they fail nothing
    int scenes = 0;
    int templates = 0;
    int records = 0;
    bool ok() const { return errors.empty(); }
};

class Scene;

// A check a caller adds for each scene of the table but the base: called with the scene file and
// the check's copy of the scene (its objects made from the data, none awake, never put into the
// world) while the check's engine exists, so engine services may be used on it.
using SceneRule = std::function<void(const std::string& file, Scene& scene, LoadErrors& errors)>;

ContentCheckResult CheckContent(const std::string& root, const SceneRule& rule = {});

// Prints each error as one "file: /pointer: message" line, then each warning as
// "file: /pointer: warning: message", then a summary line; returns the exit code (0 when the
// content is sound, warnings or not, 1 otherwise).
int RunContentCheck(const std::string& root, std::ostream& out);
// Prints a result as RunContentCheck does and answers its exit code; a strict report fails on
// warnings too.
int ReportContentCheck(const ContentCheckResult& result, std::ostream& out, bool strict = false);

}  // namespace platform
