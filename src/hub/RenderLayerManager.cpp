/*
 * Polls the pause flag and passes it to the overlay switches only when it differs from the value
 * applied last.
 */
#include "hub/RenderLayerManager.h"

#include "hub/PauseManager.h"
#include "platform/data/Reflect.h"
#include "platform/render/Camera.h"
#include "platform/xr/OverlayLayer.h"

using namespace platform;

void RenderLayerManager::Reflect(platform::Registrar<RenderLayerManager>& r) {
    r.Field("m_IngameUI", &RenderLayerManager::m_IngameUI);
    r.Field("m_IngameOverlayCam", &RenderLayerManager::m_IngameOverlayCam);
    r.Field("m_PauseOverlayCam", &RenderLayerManager::m_PauseOverlayCam);
}

void RenderLayerManager::Awake() {
    // Applied without comparing: m_WasPaused starts false, so in a running game LateUpdate would
    // see no change and leave the switches as the data set them.
    Apply(PauseManager::m_GameIsPaused);
}

void RenderLayerManager::LateUpdate() {
    if (PauseManager::m_GameIsPaused != m_WasPaused) Apply(PauseManager::m_GameIsPaused);
}

void RenderLayerManager::Apply(bool paused) {
    m_WasPaused = paused;
    // Each target is optional; an unset one is skipped.
    if (xr::OverlayLayer* layer = m_IngameUI.Get()) layer->SetEnabled(!paused);
    if (Camera* cam = m_IngameOverlayCam.Get()) cam->SetEnabled(!paused);
    if (Camera* cam = m_PauseOverlayCam.Get()) cam->SetEnabled(paused);
}
