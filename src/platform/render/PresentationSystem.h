// PresentationSystem: the per-engine state behind the presentation components. It advances
// particle systems, trails and video players once per frame, at frame step 6 with the animators
// (after tweens, so a tween that stops or moves an effect is seen the same frame), keeps the
// cameras for Camera::main(), and holds the quality level.
//
// Components join while active and enabled and leave when disabled or destroyed; joining or
// leaving during the advance (a stop action deactivating its object, a video end callback
// playing another) takes effect from the next pass. Lists are reserved up front and compacted
// after each pass, so a steady frame allocates nothing.
#pragma once

#include <string>
#include <vector>

#include "platform/render/Graphics.h"
#include "platform/runtime/Engine.h"

namespace platform {

class Camera;
class ParticleSystem;
class TrailRenderer;
class VideoPlayer;

class PresentationSystem final : public Service {
  public:
    static constexpr ServiceId kId = ServiceId::Presentation;

    PresentationSystem();
    // The current engine's: Current() only when it exists, Get() creates it.
    static PresentationSystem* Current();
    static PresentationSystem& Get();

    void Run() override;

    void Add(ParticleSystem& p) { Join(m_Particles, &p); }
    void Remove(ParticleSystem& p) { Leave(m_Particles, &p); }
    void Add(TrailRenderer& t) { Join(m_Trails, &t); }
    void Remove(TrailRenderer& t) { Leave(m_Trails, &t); }
    void Add(VideoPlayer& v) { Join(m_Videos, &v); }
    void Remove(VideoPlayer& v) { Leave(m_Videos, &v); }
    void Add(Camera& c) { Join(m_Cameras, &c); }
    void Remove(Camera& c) { Leave(m_Cameras, &c); }
    const std::vector<Camera*>& cameras() const { return m_Cameras; }  // may hold nullptr

    // This frame's Graphics::DrawMesh records (see Graphics.h).
    std::vector<MeshDraw> meshDraws;
    int64_t meshDrawFrame = -1;

    // Quality levels: names in order, the current index.
    std::vector<std::string> qualityNames;
    int qualityLevel;

  private:
    template <class T>
    void Join(std::vector<T*>& list, T* item) {
        for (T* x : list)
            if (x == item) return;
        list.push_back(item);
    }
    template <class T>
    void Leave(std::vector<T*>& list, T* item) {
        for (T*& x : list)
            if (x == item) x = nullptr;  // compacted after the pass
        m_Dirty = true;
    }
    template <class T>
    static void Compact(std::vector<T*>& list);

    std::vector<ParticleSystem*> m_Particles;
    std::vector<TrailRenderer*> m_Trails;
    std::vector<VideoPlayer*> m_Videos;
    std::vector<Camera*> m_Cameras;
    std::vector<ParticleSystem*> m_StopActions;
    bool m_Dirty = false;
};

}  // namespace platform
