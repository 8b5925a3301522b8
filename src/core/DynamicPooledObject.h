// Marker carried by every pooled copy. Deactivating the copy (directly or with SetForReuse) is
// what returns it to its pool.
#pragma once

#include "platform/object/Component.h"

class DynamicPooledObject : public platform::Component {
  public:
    static void Reflect(platform::Registrar<DynamicPooledObject>& r);
    void SetForReuse();
};
