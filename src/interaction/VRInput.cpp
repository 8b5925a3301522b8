/*
 * Answers the UI's mouse queries from one headset controller. The three button queries read the
 * current XrInput with the same button and controller, and mousePosition derives a fixed point
 * from the event camera. Nothing is stored between calls, so the answers follow the input state at
 * the moment of asking.
 */
#include "interaction/VRInput.h"

#include <string>

#include "platform/data/Reflect.h"
#include "platform/render/Camera.h"
#include "platform/runtime/Log.h"
#include "platform/xr/XrInput.h"

using namespace platform;

void VRInput::Reflect(platform::Registrar<VRInput>& r) {
    GATEHOLD_FIELDS(r, m_EventCamera, m_ClickButton, m_Controller, m_LogQueries);
}

namespace {

// `button` is the index the caller asked about, not the controller button that was read.
void Note(bool enabled, const char* query, int button, bool answer) {
    if (enabled)
        Log::Write(LogLevel::Info, std::string(query) + " " + std::to_string(button) +
                                       (answer ? ": true" : ": false"));
}

}  // namespace

// The index goes to the log alone; with no current input the answer is false.
bool VRInput::GetMouseButton(int button) const {
    const xr::XrInput* input = xr::XrInput::Current();
    const bool held = input && input->Get(m_ClickButton, m_Controller);
    // Held and pressed queries are logged on a true answer, which keeps idle frames out of the
    // log.
    if (held) Note(m_LogQueries, "GetMouseButton", button, held);
    return held;
}

bool VRInput::GetMouseButtonDown(int button) const {
    const xr::XrInput* input = xr::XrInput::Current();
    const bool down = input && input->GetDown(m_ClickButton, m_Controller);
    if (down) Note(m_LogQueries, "GetMouseButtonDown", button, down);
    return down;
}

bool VRInput::GetMouseButtonUp(int button) const {
    const xr::XrInput* input = xr::XrInput::Current();
    const bool up = input && input->GetUp(m_ClickButton, m_Controller);
    // Unlike the two queries above, a false answer is logged here too.
    Note(m_LogQueries, "GetMouseButtonUp", button, up);
    return up;
}

Vector2 VRInput::mousePosition() const {
    const Camera* camera = m_EventCamera.Get();
    if (!camera) return {0, 0};
    // Halved as integers first: an odd width gives the pixel left of the centre line.
    const Vector2 centre(static_cast<float>(camera->pixelWidth / 2),
                         static_cast<float>(camera->pixelHeight / 2));
    if (m_LogQueries)
        Log::Write(LogLevel::Info,
                   "mousePosition " + std::to_string(centre.x) + ", " + std::to_string(centre.y));
    return centre;
}
