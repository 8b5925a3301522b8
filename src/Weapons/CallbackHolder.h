// CallbackHolder: a holder that calls its object back. Once the last object it kept is out of
// every hand, it is stored again (and glides home) m_CallBackDelay seconds later; taking it in
// hand again before then restarts the wait. The player's bow and gun holders are callback
// holders: a dropped weapon comes back by itself.
#pragma once

#include "Weapons/StuffHolder.h"
#include "platform/data/TypeInfo.h"

namespace Weapons {

class CallbackHolder : public StuffHolder {
  public:
    static void Reflect(platform::Registrar<CallbackHolder>& r);
    bool m_DoCallBack = true;
    float m_CallBackDelay = 0;  // seconds
    float m_CurrentCallBackDelay = 0;

    void HolderStep() override;
};

}  // namespace Weapons
