// ISlowable: what slowing weapons and towers can slow down.
#pragma once

namespace platform {
class Transform;
}

class ISlowable {
  public:
    virtual ~ISlowable() = default;
    // Speed is divided by _slowDiviser for _duration seconds.
    virtual void OnSlowEffect(float _slowDiviser, float _duration) = 0;
    virtual platform::Transform* GetTransform() = 0;
};
