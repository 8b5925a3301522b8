/*
 * Plays a floating text as one tween sequence on its game object. BeginFeedback writes the label,
 * cancels what the object was still playing and builds a new timeline from scale zero, whose end
 * deactivates the object. LateUpdate works apart from that and copies the camera's orientation,
 * keeping the camera's transform once it has been found.
 */
#include "core/TextFeedback.h"

#include "platform/data/Enum.h"
#include "platform/data/Reflect.h"
#include "platform/object/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/tween/Tweens.h"

namespace tween = platform::tween;
using platform::Ease;

void TextFeedback::Reflect(platform::Registrar<TextFeedback>& r) {
    GATEHOLD_FIELDS(r, m_gradients);
}

void TextFeedback::Awake() {
    m_Text = GetComponentInChildren<platform::Text>(true);
}

void TextFeedback::BeginFeedback(const std::string& _textToDisplay, const platform::Vector3& _pos,
                                 TextColor _color, float _scale, float _delay, float _Yoffset) {
    // Covers a label that Awake did not find or that has gone since.
    if (!m_Text) m_Text = GetComponentInChildren<platform::Text>(true);
    if (platform::Text* text = m_Text.Get()) {
        text->SetText(_textToDisplay);
        const size_t i = static_cast<size_t>(_color);
        // A colour without a preset keeps the gradient the text already had: with four presets,
        // Slow (6) changes nothing.
        if (i < m_gradients.size()) text->SetColorGradient(m_gradients[i]);
    }
    platform::Transform* t = transform();
    tween::KillAll(*gameObject());  // a text taken again mid-flight starts over
    t->SetLocalScale({0, 0, 0});
    t->SetPosition(_pos);

    platform::Sequence seq = tween::NewSequence();
    // The vertical move ends where the text started, so it bounces in place.
    if (_Yoffset != 0) seq.Append(tween::MoveY(*t, _pos.y, 1.0f).SetEase(Ease::OutElastic));
    // Inserted at time 0, the growth runs beside the one-second move instead of after it. With a
    // delay of 0.5 the whole timeline lasts 2.75 + 0.5 + 0.25 = 3.5 seconds.
    seq.Insert(0, tween::Scale(*t, _scale, 2.75f).SetEase(Ease::OutBounce));
    if (_delay != 0) seq.AppendInterval(_delay);
    seq.Append(tween::Scale(*t, 0.0f, 0.25f));
    seq.SetEase(Ease::OutQuint);
    // Ties the sequence to the object, which is what KillAll is given when the text is reused.
    seq.SetTarget(gameObject());
    // A Ref is captured instead of a raw pointer, so the callback can tell that the object has
    // gone.
    platform::Ref<platform::GameObject> self(gameObject());
    seq.OnComplete([self] {
        if (platform::GameObject* go = self.Get()) go->SetActive(false);
    });
}

void TextFeedback::LateUpdate() {
    if (!m_Camera) {
        if (platform::Camera* cam = platform::Camera::main()) m_Camera = cam->transform();
    }
    if (platform::Transform* cam = m_Camera.Get())
        transform()->SetRotation(platform::math::LookRotation(cam->forward(), cam->up()));
}
