// The world fixture of the game tests: the engine's headless world, plus pools of built or
// content templates.
#pragma once

#include <string>

#include "core/ObjectPool.h"
#include "platform/data/Template.h"
#include "support/World.h"

namespace gatehold::test {

class GameWorldTest : public WorldTest {
  protected:
    // A pool `id` of `size` copies of `tpl`, which moves into the template library. The pool
    // fills over the next frames.
    ObjectPool* AddPool(const std::string& id, platform::GameObject* tpl, int size);
    // The same for a template of the current content; its load errors fail the test.
    ObjectPool* AddPool(const std::string& id, const std::string& file, int size);
    ObjectPool* AddPool(const std::string& id, const platform::Template& tpl, int size);
};

}  // namespace gatehold::test
