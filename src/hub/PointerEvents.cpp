/*
 * Keeps a button's look in step with two pieces of state, the hover timer and the clicked flag.
 * OnHover refills the timer and OnClickEvent sets the flag; LateUpdate reads both and picks the
 * sprite, with the clicked state winning over hover. ResetClick or the next OnEnable clears the
 * flag.
 */
#include "hub/PointerEvents.h"

#include "hub/MenuManager.h"
#include "platform/data/Reflect.h"
#include "platform/object/GameObject.h"
#include "platform/render/Image.h"
#include "platform/runtime/Engine.h"

using namespace platform;

void PointerEvents::Reflect(platform::Registrar<PointerEvents>& r) {
    using P = PointerEvents;
    r.Field("normalColor", &P::normalColor);
    r.Field("enterColor", &P::enterColor);
    r.Field("downColor", &P::downColor);
    r.Field("OnClick", &P::OnClick);
    r.Field("m_RenderImage", &P::m_RenderImage);
    r.Field("m_OnHoverDisplay", &P::m_OnHoverDisplay);
    r.Field("m_CloseMenuOnClick", &P::m_CloseMenuOnClick);
    r.Field("m_NeedComfirm", &P::m_NeedComfirm);
    r.Field("m_Selectable", &P::m_Selectable);
    r.Field("m_SelectedColor", &P::m_SelectedColor);
    r.Field("m_selected", &P::m_selected);
    r.Method("OnClickEvent", &P::OnClickEvent);
}

void PointerEvents::OnEnable() {
    StopAllCoroutines();
    m_OnHoverTimer = 0;
    m_HasBeenClicked = false;
}

void PointerEvents::OnDisable() {
    m_OnHoverTimer = 0;
    // LateUpdate no longer runs on a disabled button, so the hover display has to be hidden here.
    ShowHover(false);
}

void PointerEvents::ShowHover(bool shown) {
    if (GameObject* display = m_OnHoverDisplay.Get()) display->SetActive(shown);
}

void PointerEvents::OnHover() {
    // At 0.01 s a frame this stores 0.03 s, and LateUpdate takes off 0.01 s each frame until the
    // hover runs out.
    m_OnHoverTimer = kHoverFrames * Time::unscaledDeltaTime();
    ShowHover(true);
}

void PointerEvents::LateUpdate() {
    Image* image = m_RenderImage.Get();
    if (m_HasBeenClicked) {
        if (image) image->sprite = downColor;
        ShowHover(false);
    } else {
        if (m_OnHoverTimer > 0) m_OnHoverTimer -= Time::unscaledDeltaTime();
        const bool hovered = m_OnHoverTimer > 0;
        if (image) image->sprite = hovered ? enterColor : normalColor;
        ShowHover(hovered);
    }
    if (m_Selectable && image) image->color = m_selected ? m_SelectedColor : Color::White();
}

void PointerEvents::OnClickEvent() {
    MenuManager* menu = GetComponentInParent<MenuManager>();
    if (!menu) menu = MenuManager::Instance();
    if (m_NeedComfirm) {
        // The list is handed over instead of invoked; the menu decides what becomes of it.
        if (menu) menu->UseComfirmEvent(OnClick);
    } else {
        OnClick.Invoke();
    }
    if (m_CloseMenuOnClick && menu) menu->ToggleMenu();
    m_HasBeenClicked = true;
    // The click may have hidden this button, and a coroutine needs an active object. In that case
    // OnEnable clears the flag when the button is shown again.
    if (gameObject()->activeInHierarchy()) StartCoroutine(ResetClick());
}

// At 0.01 s a frame the wait is 0.2 * 0.01 = 0.002 s, less than one frame.
Routine PointerEvents::ResetClick() {
    // Game time: while the game is paused the button stays down.
    co_await WaitForSeconds(kClickResetFrames * Time::unscaledDeltaTime());
    m_OnHoverTimer = 0;
    m_HasBeenClicked = false;
}
