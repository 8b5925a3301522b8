// EnemySpawner: a named spawn point, bound to the segment its enemies start across.
#pragma once

#include <string>

#include "Enemies/Segment.h"
#include "platform/object/Component.h"

class EnnemyManager;

class EnemySpawner : public platform::Component {
  public:
    static void Reflect(platform::Registrar<EnemySpawner>& r);
    std::string SpawnerIdentifier = "default";
    platform::Ref<Segment> _spawnSegment;
    platform::Ref<EnnemyManager> Manager;

    void Start() override { Init(); }
    // Registers with the level's enemy manager (none: the spawner stays unknown).
    void Init();
};
