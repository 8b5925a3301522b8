// TutorialHelper: shows the tutorial's subtitles and moves the weapon anchors (where the weapons
// wait for the player). Before its first frame it records the left and right anchors' local
// positions; SetWeaponsMiddle(true) puts the dominant hand's anchor (the left one for a
// left-handed player) at the middle anchor's local position at once, false puts both back.
#pragma once

#include <string>

#include "platform/math/Math.h"
#include "platform/object/Component.h"
#include "platform/object/Object.h"

namespace platform {
class TextMesh;
class Transform;
}  // namespace platform

class TutorialHelper : public platform::Component {
  public:
    static void Reflect(platform::Registrar<TutorialHelper>& r);

    platform::Ref<platform::Transform> m_leftWeaponAnchor;
    platform::Ref<platform::Transform> m_rightWeaponAnchor;
    platform::Ref<platform::Transform> m_middleWeaponAnchor;
    platform::Vector3 m_leftOriginalPos{0, 0, 0};
    platform::Vector3 m_rightOriginalPos{0, 0, 0};
    platform::Ref<platform::TextMesh> m_SubtitlesText;

    void Start() override;
    void DisplaySubtitle(const std::string& _text);
    void SetWeaponsMiddle(bool _inMiddle);
};
