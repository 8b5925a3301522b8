/*
 * Covers the view with a quad in front of the eye and fades by changing its material's colour. The
 * tweened fades (DOFadeColor, FadeIn, DoFlash) animate the material directly and switch the
 * renderer on and off around it. The level methods and the Fade routine go through m_CurrentAlpha
 * and ApplyAlpha instead and leave the renderer's state alone. Both ways write the same colour
 * property, so the last write shows, and both need the material that Awake builds.
 */
#include "SceneManagement/PlayerScreenFade.h"

#include <algorithm>

#include "platform/data/Reflect.h"
#include "platform/object/GameObject.h"
#include "platform/render/CanvasGroup.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderTweens.h"
#include "platform/runtime/Engine.h"
#include "platform/tween/Tweens.h"

using namespace platform;

void PlayerScreenFade::Reflect(platform::Registrar<PlayerScreenFade>& r) {
    GATEHOLD_FIELDS(r, fadeColor, InitialFadeLevel, fadeOnStart, renderQueue, m_FadeGroup);
    r.Method("SetFadeLevel", &PlayerScreenFade::SetFadeLevel);
    r.Method("SetUIFade", &PlayerScreenFade::SetUIFade);
}

namespace {
constexpr const char* kColor = "_Color";
constexpr float kBlink = 0.05f;
}  // namespace

PlayerScreenFade::PlayerScreenFade() = default;
PlayerScreenFade::~PlayerScreenFade() = default;

void PlayerScreenFade::Awake() {
    Singleton::Awake();
    // A fader on an object whose name has the capture prefix removes itself before building
    // anything. Its fadeMaterial stays null, which the other methods check for. An empty prefix
    // turns this test off, since every name starts with an empty string.
    if (!s_CaptureCameraPrefix.empty() && gameObject()->name.starts_with(s_CaptureCameraPrefix)) {
        Destroy(this);
        return;
    }
    fadeMaterial = std::make_unique<Material>();
    fadeMaterial->name = "ScreenFade";
    fadeMaterial->shader = kShader;
    fadeMesh = gameObject()->AddComponent<MeshFilter>();
    fadeRenderer = gameObject()->AddComponent<MeshRenderer>();
    fadeRenderer->SetSharedMaterial(fadeMaterial.get());

    // A 4 x 4 quad one unit in front of the eye, facing it.
    Mesh& quad = fadeMesh->mesh;
    // Two units to the side at a distance of one covers about 63 degrees either way, some 127
    // degrees in all.
    quad.vertices = {{-2, -2, 1}, {2, -2, 1}, {-2, 2, 1}, {2, 2, 1}};
    // Both triangles run clockwise as seen from the eye, which matches the normals pointing back
    // at it.
    quad.triangles = {0, 2, 1, 2, 3, 1};
    quad.normals.assign(4, Vector3(0, 0, -1));
    quad.uv = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};

    m_CurrentAlpha = InitialFadeLevel;
    ApplyAlpha();
    if (fadeOnStart) StartCoroutine(Fade(1, 0, 0, 0));
    ShowRenderer(false);
}

void PlayerScreenFade::OnEnable() {
    // With fadeOnStart the starting alpha is left to the routine begun in Awake. The material is
    // missing when Awake has not built one.
    if (fadeOnStart || !fadeMaterial) return;
    m_CurrentAlpha = 0;
    ApplyAlpha();
}

void PlayerScreenFade::Start() {
    OnEnable();
}

void PlayerScreenFade::OnDestroy() {
    Singleton::OnDestroy();
    // The colour tweens write to fadeMaterial, so they have to stop before it is freed below.
    KillColourFade();
    // The quad's parts go with the fader; when the whole object goes they go with it anyway.
    if (!gameObject()->IsDestroyRequested()) {
        if (MeshRenderer* r = fadeRenderer.Get()) Destroy(r);
        if (MeshFilter* f = fadeMesh.Get()) Destroy(f);
    }
    fadeMaterial.reset();
}

void PlayerScreenFade::ShowRenderer(bool on) {
    if (MeshRenderer* r = fadeRenderer.Get()) r->SetEnabled(on);
}

void PlayerScreenFade::ApplyColor(const Color& color) {
    if (!fadeMaterial) return;
    fadeMaterial->SetColor(kColor, color);
    // Set again with each colour, so a changed renderQueue takes effect at the next one.
    fadeMaterial->renderQueue = renderQueue;
    if (MeshRenderer* r = fadeRenderer.Get()) r->SetSharedMaterial(fadeMaterial.get());
}

void PlayerScreenFade::ApplyAlpha() {
    // The stronger of the two levels wins: 0.3 with a UI fade of 0.8 shows 0.8, and clearing the
    // UI fade brings back 0.3.
    const float shown = std::max(m_CurrentAlpha, uiFadeAlpha);
    ApplyColor(Color(fadeColor.r, fadeColor.g, fadeColor.b, shown));
}

void PlayerScreenFade::SetFadeLevel(float level) {
    m_CurrentAlpha = level;
    ApplyAlpha();
}

void PlayerScreenFade::SetUIFade(float level) {
    uiFadeAlpha = math::Clamp01(level);
    ApplyAlpha();
}

void PlayerScreenFade::KillColourFade() {
    // A new colour fade takes over from a running one; the old one's end must not switch the
    // renderer off under it.
    m_ColourTween.Kill();
    m_Flash.Kill();
}

float PlayerScreenFade::DOFadeColor(const Color& _FromColor, const Color& _ToColor, float _time,
                                    float) {
    if (CanvasGroup* group = m_FadeGroup.Get()) {
        m_GroupTween.Kill();
        // The group fades against the quad: a target alpha of 1 takes the group to 0. This happens
        // even without a material.
        m_GroupTween = tween::Fade(*group, 1 - _ToColor.a, _time);
    }
    if (!fadeMaterial) return _time;
    KillColourFade();
    ShowRenderer(true);
    ApplyColor(_FromColor);
    // Only an end alpha of exactly 1 leaves the quad drawn, so a black screen holds until the next
    // fade; after a fade to 0 the renderer goes off.
    const bool opaque = _ToColor.a == 1.0f;
    m_ColourTween =
        tween::MaterialColor(*fadeMaterial, kColor, _ToColor, _time).OnComplete([this, opaque] {
            ShowRenderer(opaque);
        });
    // The length is returned for the caller to wait on, as the scene switch does with it.
    return _time;
}

float PlayerScreenFade::DOFade(float _FromAlpha, float _ToAlpha, float _time, float _delay) {
    StartCoroutine(Fade(_FromAlpha, _ToAlpha, _time, _delay));
    return _time;
}

Routine PlayerScreenFade::Fade(float from, float to, float time, float delay) {
    if (delay != 0) co_await WaitForSeconds(delay);
    float elapsed = 0;
    // Testing before the time is added gives at least one pass, even for a time of 0, and lets the
    // last pass overshoot. With 0.1 s and frames of 0.04 s, elapsed runs 0.04, 0.08, 0.12, and the
    // clamp makes the last value exactly the end alpha.
    while (elapsed <= time) {
        elapsed += Time::deltaTime();
        m_CurrentAlpha = time == 0 ? to : math::Lerp(from, to, math::Clamp01(elapsed / time));
        ApplyAlpha();
        co_await WaitForEndOfFrame();
    }
}

float PlayerScreenFade::FadeIn(const Color&, float, float) {
    if (!fadeMaterial) return 0;
    KillColourFade();
    ShowRenderer(true);
    m_ColourTween =
        tween::MaterialColor(*fadeMaterial, kColor, Color::White(), kBlink).OnComplete([this] {
            ShowRenderer(false);
        });
    return 0;
}

void PlayerScreenFade::DoFlash(float _inSpeed, float _outSpeed) {
    if (!fadeMaterial) return;
    KillColourFade();
    ShowRenderer(true);
    m_Flash = tween::NewSequence();
    // The flash starts from whatever colour the material has. Its way out keeps white and lowers
    // only the alpha, so it does not darken as it clears.
    m_Flash.Append(tween::MaterialColor(*fadeMaterial, kColor, Color::White(), _inSpeed))
        .Append(tween::MaterialColor(*fadeMaterial, kColor, Color(1, 1, 1, 0), _outSpeed))
        .OnComplete([this] { ShowRenderer(false); });
}
