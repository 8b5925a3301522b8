// Distributor: a dispenser that makes stock over time (one unit every m_FabricationTime seconds,
// up to m_NbObjMax, the first on its first frame) and fills its sockets with pooled objects
// (arrows) at one per frame while the stock is positive. Only the last object it put out is
// watched: taking it (or, for objects that cannot be held, seeing it go) uses one unit. In
// limited mode it hands out a set number of bonus objects instead of making stock.
#pragma once

#include <vector>

#include "core/PooledObject.h"
#include "platform/audio/SoundEffect.h"
#include "platform/math/Math.h"
#include "platform/object/Component.h"
#include "platform/object/Object.h"

namespace platform {
class GameObject;
class Text;
class Transform;
namespace xr {
class Grabbable;
}
}  // namespace platform

namespace Weapons {

class Distributor : public platform::Component {
  public:
    static void Reflect(platform::Registrar<Distributor>& r);
    // Configuration.
    platform::Ref<platform::Transform> m_MainSocket;  // its children are the sockets
    platform::Ref<platform::Text> m_TextDisplay;
    PooledObject m_PoolObject;
    int m_NbObjMax = 5;
    float m_FabricationTime = 10;
    bool m_LimitedMode = false;
    platform::SoundEffect m_OnGrabSound;

    // Run-time state.
    std::vector<platform::Ref<platform::Transform>> m_Sockets;
    int m_NbObCurrent = 0;  // stock
    float m_time = 0;       // to the next unit
    platform::Ref<platform::GameObject> m_CurrentObj;
    platform::Ref<platform::xr::Grabbable> m_Grabbable;
    bool m_GrabbableOBJ = false;
    int m_BonusArrowLeft = 0;

    void Awake() override;
    void Update() override;

    // From now on it hands out `_count` objects of `_pool`; what waits in the sockets goes.
    void TriggerArrowBonus(const PooledObject& _pool, int _count, const platform::Color& _color);
    // A new object was put into a socket (m_CurrentObj).
    virtual void OnSpawnObject() {}

  protected:
    // Puts an object into `socket`, or into the first empty one; nothing when all are taken.
    void SpawnObject(platform::Transform* socket = nullptr);
    void ShowCount(int count) const;
};

}  // namespace Weapons
