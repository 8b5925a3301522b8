// TutoUltiPictoShow: shows the pictogram "Ultimate" once, the first frame the ultimate is fully
// charged (100).
#pragma once

#include "platform/object/Component.h"
#include "platform/object/Object.h"

class TutoPictos;

class TutoUltiPictoShow : public platform::Component {
  public:
    static void Reflect(platform::Registrar<TutoUltiPictoShow>& r);
    static constexpr const char* kPicto = "Ultimate";

    platform::Ref<TutoPictos> m_Pictos;
    bool _pictoHidden = true;

    void Update() override;
};
