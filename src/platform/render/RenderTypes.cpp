/*
 * Registers the rendering components, the value types they hold and their enums in a single
 * function. The calls follow the order of the includes, and types that share a header stand
 * together.
 */
#include "platform/EngineTypes.h"
#include "platform/data/Enum.h"
#include "platform/data/Reflect.h"
#include "platform/render/Camera.h"
#include "platform/render/Canvas.h"
#include "platform/render/CanvasGroup.h"
#include "platform/render/Graphic.h"
#include "platform/render/Image.h"
#include "platform/render/Light.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Renderer.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/Text.h"
#include "platform/render/TrailRenderer.h"
#include "platform/render/VideoPlayer.h"

namespace platform {

void RegisterRenderTypes() {
    RegisterType<Camera>();
    RegisterType<Canvas>();
    RegisterType<CanvasGroup>();
    RegisterType<Graphic>();
    RegisterType<Image>();
    RegisterType<Light>();
    RegisterType<LineRenderer>();
    RegisterType<Material>();
    RegisterType<MeshFilter>();
    RegisterType<MeshRenderer>();
    RegisterType<ParticleBurst>();
    RegisterType<ParticleMainModule>();
    RegisterType<ParticleEmissionModule>();
    RegisterType<ParticleSystem>();
    // The base is registered in its own right: its Reflect describes the material slots, and
    // derived types such as SpriteRenderer refer to it through Base<Renderer>().
    RegisterType<Renderer>();
    RegisterType<SkinnedMeshRenderer>();
    RegisterType<SpriteRenderer>();
    // Not a component, but Text has a field of this type and a list of them, so it needs a
    // description of its own.
    RegisterType<ColorGradient>();
    RegisterType<Text>();
    RegisterType<TextMesh>();
    RegisterType<TrailRenderer>();
    RegisterType<VideoPlayer>();
    // The enumerators are spelled out by hand, so one added to an enum has to be added to its line
    // here as well.
    GATEHOLD_ENUM(RenderMode, ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace);
    GATEHOLD_ENUM(ImageType, Simple, Sliced, Tiled, Filled);
    GATEHOLD_ENUM(FillMethod, Horizontal, Vertical, Radial90, Radial180, Radial360);
    GATEHOLD_ENUM(LightType, Directional, Point, Spot);
    GATEHOLD_ENUM(ParticleSystemStopBehavior, StopEmitting, StopEmittingAndClear);
    GATEHOLD_ENUM(ParticleSystemStopAction, None, Disable, Destroy, Callback);
}

}  // namespace platform
