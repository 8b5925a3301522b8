/*
 * Gives enemy code typed access to the parameters of one animator. Awake settles which animator
 * that is, unless the data already names one, and the accessors then forward to it using hashes
 * from a single table. That table also defines what counts as a compatible controller. Without an
 * animator, setters and triggers do nothing and getters return 0 or false, so callers need no
 * check of their own.
 */
#include "Enemies/BaseAnimatorControls.h"

#include <array>
#include <string_view>

#include "platform/data/Reflect.h"
#include "platform/object/GameObject.h"
#include "platform/runtime/Log.h"

void Enemies::BaseAnimatorControls::Reflect(platform::Registrar<Enemies::BaseAnimatorControls>& r) {
    GATEHOLD_FIELDS(r, _animator);
}

namespace Enemies {

namespace {

using Type = platform::AnimatorControllerParameterType;

struct Parameter {
    std::string_view name;
    Type type;
};

// The order is part of the contract: IsCompatible compares position by position, and Index below
// must list the same entries in the same order. Changing one means changing the other, along with
// the array sizes.
constexpr std::array<Parameter, 8> kParameters{{
    {"GetHit", Type::Trigger},
    {"Die", Type::Trigger},
    {"YHit", Type::Float},
    {"XHit", Type::Float},
    {"Speed", Type::Float},
    {"IsRagdoll", Type::Bool},
    {"HitSpeed", Type::Float},
    {"DissolveOver", Type::Bool},
}};

// The hashes are worked out together on the first call and only looked up after that. The index is
// not checked, so it must be below 8.
int32_t Hash(size_t i) {
    static const std::array<int32_t, 8> hashes = [] {
        std::array<int32_t, 8> h{};
        for (size_t k = 0; k < kParameters.size(); ++k)
            h[k] = platform::Animator::StringToHash(kParameters[k].name);
        return h;
    }();
    return hashes[i];
}

enum Index : size_t { kGetHit, kDie, kYHit, kXHit, kSpeed, kIsRagdoll, kHitSpeed, kDissolveOver };

}  // namespace

bool BaseAnimatorControls::IsCompatible(const platform::Animator& animator) {
    if (!animator.controller) return false;
    const auto& params = animator.parameters();
    // Equal counts also keep Hash(i) within its array in the loop below.
    if (params.size() != kParameters.size()) return false;
    for (size_t i = 0; i < params.size(); ++i)
        if (params[i].type != kParameters[i].type || params[i].nameHash() != Hash(i)) return false;
    return true;
}

// An initialised, compatible animator wins even when an uninitialised one comes before it in the
// search, which is why the latter is only remembered until the loop ends. Inactive children are
// searched too.
void BaseAnimatorControls::Awake() {
    // An animator set in the data is kept without a compatibility check.
    if (_animator) return;
    platform::Animator* uninitialised = nullptr;
    for (platform::Animator* a : GetComponentsInChildren<platform::Animator>(true)) {
        if (a->isInitialized()) {
            if (IsCompatible(*a)) {
                _animator = a;
                return;
            }
        } else if (!uninitialised) {
            uninitialised = a;
        }
    }
    if (uninitialised) {
        // Taken unchecked: IsCompatible was not run on it.
        _animator = uninitialised;
        return;
    }
    Debug::LogWarning("No animator with a compatible controller found on " + gameObject()->name,
                      this);
}

void BaseAnimatorControls::GetHit() {
    if (_animator) _animator->SetTrigger(Hash(kGetHit));
}
void BaseAnimatorControls::Die() {
    if (_animator) _animator->SetTrigger(Hash(kDie));
}
float BaseAnimatorControls::Yhit() const {
    return _animator ? _animator->GetFloat(Hash(kYHit)) : 0;
}
void BaseAnimatorControls::Yhit(float value) {
    if (_animator) _animator->SetFloat(Hash(kYHit), value);
}
float BaseAnimatorControls::Xhit() const {
    return _animator ? _animator->GetFloat(Hash(kXHit)) : 0;
}
void BaseAnimatorControls::Xhit(float value) {
    if (_animator) _animator->SetFloat(Hash(kXHit), value);
}
float BaseAnimatorControls::Speed() const {
    return _animator ? _animator->GetFloat(Hash(kSpeed)) : 0;
}
void BaseAnimatorControls::Speed(float value) {
    if (_animator) _animator->SetFloat(Hash(kSpeed), value);
}
float BaseAnimatorControls::HitSpeed() const {
    return _animator ? _animator->GetFloat(Hash(kHitSpeed)) : 0;
}
void BaseAnimatorControls::HitSpeed(float value) {
    if (_animator) _animator->SetFloat(Hash(kHitSpeed), value);
}
bool BaseAnimatorControls::IsRagdoll() const {
    return _animator && _animator->GetBool(Hash(kIsRagdoll));
}
void BaseAnimatorControls::IsRagdoll(bool value) {
    if (_animator) _animator->SetBool(Hash(kIsRagdoll), value);
}
bool BaseAnimatorControls::DissolveOver() const {
    return _animator && _animator->GetBool(Hash(kDissolveOver));
}
void BaseAnimatorControls::DissolveOver(bool value) {
    if (_animator) _animator->SetBool(Hash(kDissolveOver), value);
}

}  // namespace Enemies
