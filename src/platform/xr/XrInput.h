// XrInput: the engine's headset service. It owns the headset state of the frame, asks the
// current input source to write it, answers button and axis queries, moves tracked nodes, runs
// the grabbers, fires the focus and presence events and keeps the controllers' vibration.
//
// When. Run() is frame step 2 (FrameStep::Input), every frame, also at time scale 0: the source
// writes, trigger buttons are derived from their axes, edges are taken against the previous
// frame, TrackedPoseDrivers write their nodes, events fire, grabbers grab and let go, and
// vibrations that nobody refreshed time out. Queries answer for the whole frame, so GetDown is
// true on exactly one frame per press whoever asks and wherever in the frame.
//
// Controllers. Left and Right answer for that hand. Both and Active answer for either hand: a
// button is held (or went down, or up) when it is on either, and an axis reads the hand with the
// larger value (the left one on a tie). None answers nothing. A disconnected controller reads
// idle whatever the source wrote. A trigger button is pressed once its axis reaches 0.55 and
// released once it falls to 0.35 or less, so a value shaking around one threshold does not
// chatter.
//
// Vibration. SetControllerVibration(frequency, amplitude, controller) keeps the command for the
// left or right controller (values clamped to 0..1) with the real time it was made; any other
// controller is ignored. A vibration not refreshed for 2 s of real time stops by itself, as the
// headset's own controllers do, so a pulse in force when the game pauses does not run on.
// Every accepted command and every time-out stop goes to Haptics() and, when a run record is
// current, to a "haptic" line.
//
// Callbacks. Event listeners and grab notifications run inside Run(). They may read input, add
// and remove listeners, grab, release, enable and disable components and objects; they must not
// destroy the headset service or the engine. Listeners added while an event is delivered hear the
// next one.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/object/Object.h"
#include "platform/runtime/Engine.h"
#include "platform/xr/HapticLog.h"
#include "platform/xr/HeadsetState.h"
#include "platform/xr/InputSource.h"

namespace platform::xr {

class Grabbable;
class Grabber;
class TrackedPoseDriver;

enum class XrEvent : int32_t { InputFocusLost, InputFocusAcquired, HeadsetRemoved, HeadsetMounted };

struct Vibration {
    float frequency = 0;
    float amplitude = 0;
    double since = 0;  // real time of the command (or of the time-out stop)
    bool active() const { return frequency > 0 || amplitude > 0; }
};

enum class FoveationLevel : int32_t { Off, Low, Medium, High };

class XrInput final : public Service {
  public:
    static constexpr ServiceId kId = ServiceId::Input;
    static constexpr double kVibrationTimeout = 2.0;
    static constexpr float kTriggerPress = 0.55f;
    static constexpr float kTriggerRelease = 0.35f;

    XrInput();
    ~XrInput() override;
    XrInput(const XrInput&) = delete;
    XrInput& operator=(const XrInput&) = delete;

    // The service of the current engine: Current() only if it exists, Get() creates it.
    static XrInput* Current();
    static XrInput& Get();

    void Run() override;

    // The source that writes the state; nullptr: nobody plays (the neutral state). The source
    // must outlive its use.
    void SetSource(InputSource* source) { m_Source = source; }
    InputSource* source() const { return m_Source; }

    // Buttons (any combination of Button bits counts when one of them matches).
    bool Get(Button b, Controller c = Controller::Active) const;
    bool GetDown(Button b, Controller c = Controller::Active) const;
    bool GetUp(Button b, Controller c = Controller::Active) const;
    float Get(Axis1D axis, Controller c = Controller::Active) const;
    Vector2 GetThumbstick(Controller c = Controller::Active) const;
    bool IsConnected(Controller c) const;

    // Poses in the rig's space.
    const Pose& PoseOf(TrackedNode node) const { return m_State.PoseOf(node); }
    const HeadsetState& state() const { return m_State; }

    // A development action of that name fired this frame (game code asks; it never polls a
    // keyboard).
    bool DebugAction(std::string_view name) const;

    bool hasInputFocus() const { return m_State.inputFocus; }
    bool isUserPresent() const { return m_State.userPresent; }
    const std::string& headsetModel() const { return m_State.model; }

    // Events; the id removes the listener. Removing an unknown id does nothing.
    int AddListener(XrEvent event, std::function<void()> fn);
    void RemoveListener(int id);

    // Vibration.
    void SetControllerVibration(float frequency, float amplitude, Controller c);
    Vibration VibrationOf(Controller c) const;
    HapticLog& Haptics() { return m_Haptics; }
    const HapticLog& Haptics() const { return m_Haptics; }

    // Rendering hint the game sets once; headless it is only kept.
    void SetFoveationLevel(FoveationLevel level) { m_Foveation = level; }
    FoveationLevel foveationLevel() const { return m_Foveation; }

    // Engine use: components that the input step drives, in the order they were enabled.
    void AddDriver(TrackedPoseDriver& driver);
    void RemoveDriver(TrackedPoseDriver& driver);
    void AddGrabber(Grabber& grabber);
    void RemoveGrabber(Grabber& grabber);
    void AddGrabbable(Grabbable& grabbable);
    void RemoveGrabbable(Grabbable& grabbable);
    const std::vector<Ref<Grabbable>>& grabbables() const { return m_Grabbables; }

  private:
    struct Listener {
        int id;
        XrEvent event;
        std::function<void()> fn;
    };

    void DeriveTriggers();
    void Fire(XrEvent event);
    void Stop(size_t hand, bool timedOut);
    void Record(size_t hand, bool timedOut);
    template <class F>
    bool AnyHand(Controller c, F&& test) const;

    HeadsetState m_State = HeadsetState::Neutral();
    std::array<uint32_t, 2> m_Previous{0, 0};
    std::array<uint32_t, 2> m_Down{0, 0};
    std::array<uint32_t, 2> m_Up{0, 0};
    bool m_WasFocused = true;
    bool m_WasPresent = true;

    InputSource* m_Source = nullptr;
    NoInputSource m_None;

    std::vector<std::unique_ptr<Listener>> m_Listeners;  // stable while a listener adds one
    int m_NextListener = 1;
    int m_Delivering = 0;
    bool m_ListenersRemoved = false;

    std::vector<Ref<TrackedPoseDriver>> m_Drivers;
    std::vector<Ref<Grabber>> m_Grabbers;
    std::vector<Ref<Grabber>> m_GrabberWalk;
    std::vector<Ref<Grabbable>> m_Grabbables;

    std::array<Vibration, 2> m_Vibration{};
    HapticLog m_Haptics;
    FoveationLevel m_Foveation = FoveationLevel::Off;
};

}  // namespace platform::xr
