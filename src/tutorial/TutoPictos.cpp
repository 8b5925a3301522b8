/*
 * Drives a two-halved board of pictograms and a goal text with tween sequences. Start makes the
 * two tint materials, hands them to the halves and sends the board out of view; from then on
 * LateUpdate keeps it at the camera. _PictoSequence moves the halves and _animSequence scales the
 * goal text. Each method that starts an animation first kills the sequence it replaces, so that
 * two never pull at the same transform.
 */
#include "tutorial/TutoPictos.h"

#include <algorithm>

#include "interaction/PlayerHandsManager.h"
#include "platform/data/Reflect.h"
#include "platform/object/GameObject.h"
#include "platform/render/Material.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/Text.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/Log.h"
#include "platform/tween/Tweens.h"

using namespace platform;

void ComboStr::Reflect(platform::Registrar<ComboStr>& r) {
    GATEHOLD_FIELDS(r, _ids);
}

void TutoPictos::Reflect(platform::Registrar<TutoPictos>& r) {
    GATEHOLD_FIELDS(r, _objs, idNames, combos, _playerCam, m_Scaler, m_LerpRotSpeed, m_BaseMat,
                    m_Blue, m_Orange, m_LeftSide, m_RightSide, m_GoalsText, _debugPictoID);
    r.Method("ShowPicto", &TutoPictos::ShowPicto);
    r.Method("Deactivate", &TutoPictos::Deactivate);
    r.Method("InstantDeactivate", &TutoPictos::InstantDeactivate);
    r.Method("SetGoalsText", &TutoPictos::SetGoalsText);
    r.Method("ChangeGoalText", &TutoPictos::ChangeGoalText);
    r.Method("ClearGoalText", &TutoPictos::ClearGoalText);
    r.Method("ShowPictoDebug", &TutoPictos::ShowPictoDebug);
}

TutoPictos::TutoPictos() = default;
TutoPictos::~TutoPictos() = default;

// The side's own sprite renderer keeps its material; the tint goes to the other renderers found.
// They get a plain pointer, while m_BlueMat and m_OrangeMat keep ownership.
void TutoPictos::Tint(Transform* side, Material* material) {
    if (!side) return;
    const SpriteRenderer* own = side->gameObject()->GetComponent<SpriteRenderer>();
    for (SpriteRenderer* r : side->gameObject()->GetComponentsInChildren<SpriteRenderer>(true))
        if (r != own) r->SetSharedMaterial(material);
}

void TutoPictos::Start() {
    // A clone leaves the base material unchanged, so both tints can start from it; without a base,
    // a default material takes the colour.
    auto tinted = [&](const Color& color) {
        std::unique_ptr<Material> m =
            m_BaseMat ? Material::Clone(*m_BaseMat.get()) : std::make_unique<Material>();
        m->SetColor("_Color", color);
        return m;
    };
    m_BlueMat = tinted(m_Blue);
    m_OrangeMat = tinted(m_Orange);
    if (TextMesh* text = m_GoalsText.Get()) {
        text->SetText("");
        // The first SetGoalsText tweens from the current scale to 1, so a start at 0 lets the text
        // grow from nothing.
        text->transform()->SetLocalScale(Vector3(0, 0, 0));
    }
    Tint(m_LeftSide.Get(), m_BlueMat.get());
    Tint(m_RightSide.Get(), m_OrangeMat.get());
    Deactivate();
}

void TutoPictos::LateUpdate() {
    if (Transform* cam = _playerCam.Get()) {
        // At speed 5 a frame of 0.02 s gives t = 0.1, a tenth of the way; the clamp keeps a frame
        // longer than 0.2 s from overshooting the camera's rotation.
        const float t = std::clamp(Time::deltaTime() * m_LerpRotSpeed, 0.0f, 1.0f);
        const Quaternion from = transform()->rotation();
        Quaternion to = cam->rotation();
        if (glm::dot(from, to) < 0) to = -to;  // the short way round
        // A blend of two different unit quaternions is shorter than one, so it must be normalised
        // before it can serve as a rotation.
        transform()->SetPositionAndRotation(cam->position(),
                                            glm::normalize(from * (1 - t) + to * t));
    }
    // Set again each frame, so a change of handedness during play shows at the next update.
    if (Transform* scaler = m_Scaler.Get())
        scaler->SetLocalScale(Vector3(PlayerHandsManager::IsLeftHanded ? -1.0f : 1.0f, 1, 1));
}

void TutoPictos::ShowAll(bool shown) {
    for (const Ref<GameObject>& obj : _objs)
        if (GameObject* o = obj.Get())
            if (auto* r = o->GetComponent<SpriteRenderer>()) r->SetEnabled(shown);
}

void TutoPictos::ShowPicto(const std::string& _picto) {
    ShowAll(false);
    // idNames and combos are matched by position. A name listed twice uses its first position, and
    // a name whose position lies beyond the end of combos counts as unknown.
    const auto it = std::find(idNames.begin(), idNames.end(), _picto);
    const size_t index = static_cast<size_t>(it - idNames.begin());
    if (it == idNames.end() || index >= combos.size()) {
        Debug::LogWarning("No pictogram combination is named \"" + _picto + "\"", this);
        m_Shown.clear();
    } else {
        m_Shown = _picto;
        // Indices outside _objs and empty references are passed over, so the rest of the
        // combination still shows.
        for (int id : combos[index]._ids)
            if (id >= 0 && static_cast<size_t>(id) < _objs.size())
                if (GameObject* o = _objs[static_cast<size_t>(id)].Get())
                    if (auto* r = o->GetComponent<SpriteRenderer>()) r->SetEnabled(true);
    }
    Transform* left = m_LeftSide.Get();
    Transform* right = m_RightSide.Get();
    // The sprites are already switched on here; a board that lacks a half shows them without the
    // slide.
    if (!left || !right) return;
    // A hide animation left running would pull the halves out again and, on completing, disable
    // the sprites just enabled.
    _PictoSequence.Kill();
    left->SetLocalPosition(Vector3(-kHiddenX, kHiddenY, left->localPosition().z));
    right->SetLocalPosition(Vector3(kHiddenX, kHiddenY, right->localPosition().z));
    left->SetLocalScale(Vector3(0, 0, 0));
    right->SetLocalScale(Vector3(0, 0, 0));
    _PictoSequence = tween::NewSequence();
    // The six tweens start together: y arrives after 0.35 s, x after 0.75 s and the scale after
    // 0.95 s, so the halves rise first while still sliding inwards and growing.
    _PictoSequence.SetTarget(gameObject())
        .Append(tween::LocalMoveX(*left, -kShownX, 0.75f).SetEase(Ease::OutExpo))
        .Join(tween::LocalMoveX(*right, kShownX, 0.75f).SetEase(Ease::OutExpo))
        .Join(tween::LocalMoveY(*left, kShownY, 0.35f).SetEase(Ease::OutExpo))
        .Join(tween::LocalMoveY(*right, kShownY, 0.35f).SetEase(Ease::OutExpo))
        .Join(tween::Scale(*left, kShownScale, 0.95f).SetEase(Ease::OutExpo))
        .Join(tween::Scale(*right, kShownScale, 0.95f).SetEase(Ease::OutExpo));
}

void TutoPictos::Deactivate() {
    // The name is cleared at once, although the sprites stay enabled until the slide has finished.
    m_Shown.clear();
    Transform* left = m_LeftSide.Get();
    Transform* right = m_RightSide.Get();
    _PictoSequence.Kill();
    if (!left || !right) {
        InstantDeactivate();
        return;
    }
    _PictoSequence = tween::NewSequence();
    // Only x and scale are animated, so the halves leave sideways at their current height;
    // ShowPicto puts y back to kHiddenY before the next entrance.
    _PictoSequence.SetTarget(gameObject())
        .Append(tween::LocalMoveX(*left, -kHiddenX, 0.65f).SetEase(Ease::OutExpo))
        .Join(tween::LocalMoveX(*right, kHiddenX, 0.65f).SetEase(Ease::OutExpo))
        .Join(tween::Scale(*left, 0.0f, 0.55f).SetEase(Ease::OutExpo))
        .Join(tween::Scale(*right, 0.0f, 0.55f).SetEase(Ease::OutExpo))
        .OnComplete([this] { InstantDeactivate(); });
}

void TutoPictos::InstantDeactivate() {
    ShowAll(false);
}

void TutoPictos::SetGoalsText(const std::string& _text) {
    TextMesh* text = m_GoalsText.Get();
    if (!text) return;
    _animSequence.Kill();
    text->SetText(_text);
    // ClearGoalText deactivates the text's object when it completes, so a new text has to activate
    // it again.
    text->gameObject()->SetActive(true);
    _animSequence = tween::NewSequence();
    _animSequence.SetTarget(gameObject())
        .Append(tween::Scale(*text->transform(), 1.0f, 0.5f).SetEase(Ease::OutElastic));
}

void TutoPictos::ChangeGoalText(const std::string& _text) {
    TextMesh* text = m_GoalsText.Get();
    if (!text) return;
    _animSequence.Kill();
    _animSequence = tween::NewSequence();
    _animSequence.SetTarget(gameObject())
        .Append(tween::Scale(*text->transform(), 0.01f, 0.35f).SetEase(Ease::OutQuint))
        .AppendCallback([this, _text] {
            // This runs 0.35 s after the call, so the string is captured by value and the text is
            // looked up again in case it has gone.
            if (TextMesh* t = m_GoalsText.Get()) t->SetText(_text);
        })
        .Append(tween::Scale(*text->transform(), 1.0f, 0.55f).SetEase(Ease::OutElastic));
}

void TutoPictos::ClearGoalText() {
    TextMesh* text = m_GoalsText.Get();
    if (!text) return;
    _animSequence.Kill();
    _animSequence = tween::NewSequence();
    // The text swells to 1.35 for 0.25 s, then shrinks to 0 in 0.45 s; it is emptied and
    // deactivated only after these 0.7 s.
    _animSequence.SetTarget(gameObject())
        .Append(tween::Scale(*text->transform(), 1.35f, 0.25f).SetEase(Ease::OutElastic))
        .Append(tween::Scale(*text->transform(), 0.0f, 0.45f).SetEase(Ease::OutExpo))
        .OnComplete([this] {
            if (TextMesh* t = m_GoalsText.Get()) {
                t->SetText("");
                t->gameObject()->SetActive(false);
            }
        });
}

// _debugPictoID is a position in idNames, not in _objs; a value out of range does nothing.
void TutoPictos::ShowPictoDebug() {
    if (_debugPictoID >= 0 && static_cast<size_t>(_debugPictoID) < idNames.size())
        ShowPicto(idNames[static_cast<size_t>(_debugPictoID)]);
}
