/*
 * Turns one JSON text from a page into a checked ClientMessage, or refuses it with a short reason.
 * ParseClientMessage checks size, JSON, type and sequence number in that order, then reads an
 * input message through ReadPose and ReadHand or a control message through ParseAction. The
 * readers stop at the first bad value and may leave their target half filled; that target is a
 * local message, copied out only on success. No state is kept here: the caller remembers the last
 * sequence number.
 */
#include "server/Protocol.h"

#include <cmath>
#include <nlohmann/json.hpp>

namespace server {
namespace {

using Json = nlohmann::json;
using platform::xr::Bits;
using platform::xr::Button;

// The bits a page may set. ReadHand refuses a message with any other bit, so trigger pulls have to
// come as the "trigger" and "grip" axes.
constexpr uint32_t kPageButtons =
    Bits(Button::One) | Bits(Button::Two) | Bits(Button::Start) | Bits(Button::Thumbstick);

// Both bounds are inclusive. `out` is written before the range check, so callers must not use it
// after a false.
bool Number(const Json& j, double lo, double hi, double& out) {
    if (!j.is_number()) return false;
    out = j.get<double>();
    return std::isfinite(out) && out >= lo && out <= hi;
}

bool ReadPose(const Json& j, platform::xr::Pose& pose, std::string& error) {
    auto p = j.find("p");
    auto q = j.find("q");
    if (p == j.end() || q == j.end() || !p->is_array() || p->size() != 3 || !q->is_array() ||
        q->size() != 4) {
        error = "a pose needs \"p\" [x, y, z] and \"q\" [x, y, z, w]";
        return false;
    }
    // Shared scratch: the position uses the first three slots, then the rotation overwrites all
    // four.
    double v[4];
    for (size_t i = 0; i < 3; ++i)
        if (!Number((*p)[i], -kMaxReach, kMaxReach, v[i])) {
            error = "a pose position is not a number within reach";
            return false;
        }
    pose.position = {static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2])};
    double n = 0;
    for (size_t i = 0; i < 4; ++i) {
        if (!Number((*q)[i], -2, 2, v[i])) {
            error = "a pose rotation is not a quaternion";
            return false;
        }
        n += v[i] * v[i];
    }
    // From here n is the length, no longer the sum of squares. The lower bound below also keeps
    // the later division away from zero.
    n = std::sqrt(n);
    // A page's float rounding is fine; anything far from unit length is not a rotation.
    if (n < 0.5 || n > 1.5) {
        error = "a pose rotation is not a unit quaternion";
        return false;
    }
    // The constructor takes w first while the message has it last. Dividing by n makes the length
    // 1: [0, 0, 0, 1.25] has n = 1.25 and becomes w = 1.
    pose.rotation =
        platform::Quaternion(static_cast<float>(v[3] / n), static_cast<float>(v[0] / n),
                             static_cast<float>(v[1] / n), static_cast<float>(v[2] / n));
    return true;
}

// Fields the page leaves out keep the defaults of RemoteHand: no "buttons" means none held, no
// "connected" means connected. A pose is optional too, but "p" or "q" alone is an error.
bool ReadHand(const Json& j, RemoteHand& hand, std::string& error) {
    if (!j.is_object()) {
        error = "a controller is not an object";
        return false;
    }
    if (j.contains("p") || j.contains("q")) {
        if (!ReadPose(j, hand.pose, error)) return false;
        hand.hasPose = true;
    }
    double v = 0;
    if (auto it = j.find("buttons"); it != j.end()) {
        // The mask is tested on 64 bits, before the cast below: 4294967297 (2^32 + 1) would
        // otherwise shrink to 1 and pass as a valid button.
        if (!it->is_number_unsigned() || (it->get<uint64_t>() & ~uint64_t{kPageButtons})) {
            error = "\"buttons\" holds unknown bits";
            return false;
        }
        hand.buttons = static_cast<uint32_t>(it->get<uint64_t>());
    }
    for (auto [key, field] : {std::pair{"trigger", &hand.trigger}, std::pair{"grip", &hand.grip}})
        if (auto it = j.find(key); it != j.end()) {
            if (!Number(*it, 0, 1, v)) {
                error = std::string("\"") + key + "\" is not a number from 0 to 1";
                return false;
            }
            *field = static_cast<float>(v);
        }
    if (auto it = j.find("stick"); it != j.end()) {
        double x = 0, y = 0;
        if (!it->is_array() || it->size() != 2 || !Number((*it)[0], -1, 1, x) ||
            !Number((*it)[1], -1, 1, y)) {
            error = "\"stick\" is not [x, y] within -1..1";
            return false;
        }
        hand.stick = {static_cast<float>(x), static_cast<float>(y)};
    }
    if (auto it = j.find("connected"); it != j.end()) {
        if (!it->is_boolean()) {
            error = "\"connected\" is not a boolean";
            return false;
        }
        hand.connected = it->get<bool>();
    }
    return true;
}

// Names match exactly, case included. `action` is untouched when nothing matches.
bool ParseAction(const std::string& name, Action& action) {
    static const std::pair<const char*, Action> kActions[] = {
        {"pause", Action::Pause},    {"play", Action::Play}, {"step", Action::Step},
        {"speed", Action::Speed},    {"seek", Action::Seek}, {"take", Action::Take},
        {"release", Action::Release}};
    for (const auto& [n, a] : kActions)
        if (name == n) {
            action = a;
            return true;
        }
    return false;
}

}  // namespace

bool ParseClientMessage(std::string_view text, uint64_t lastSeq, ClientMessage& out,
                        std::string& error) {
    if (text.size() > kMaxMessageBytes) {
        error = "message too large";
        return false;
    }
    // The last argument turns exceptions off: malformed text comes back as a discarded value.
    const Json j = Json::parse(text.begin(), text.end(), nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        error = "not a JSON object";
        return false;
    }
    auto type = j.find("type");
    auto seq = j.find("seq");
    if (type == j.end() || !type->is_string()) {
        error = "no \"type\"";
        return false;
    }
    if (seq == j.end() || !seq->is_number_unsigned()) {
        error = "no unsigned \"seq\"";
        return false;
    }
    ClientMessage m;
    m.seq = seq->get<uint64_t>();
    // Gaps are fine, repeats are not: after 7, both 8 and 12 pass, but 7 is dropped.
    if (m.seq <= lastSeq) {
        error = "out of order (seq " + std::to_string(m.seq) + " after " + std::to_string(lastSeq) +
                ")";
        return false;
    }
    const std::string kind = type->get<std::string>();
    if (kind == "input") {
        m.kind = ClientMessage::Kind::Input;
        if (auto head = j.find("head"); head != j.end()) {
            if (!head->is_object() || !ReadPose(*head, m.input.head, error)) {
                // Keeps the more precise reason ReadPose may have left. This relies on the caller
                // passing in an empty `error`.
                if (error.empty()) error = "\"head\" is not a pose";
                return false;
            }
            m.input.hasHead = true;
        }
        const char* names[2] = {"left", "right"};
        for (int h = 0; h < 2; ++h)
            if (auto hand = j.find(names[h]); hand != j.end())
                if (!ReadHand(*hand, m.input.hands[h], error)) return false;
    } else if (kind == "control") {
        m.kind = ClientMessage::Kind::Control;
        auto action = j.find("action");
        if (action == j.end() || !action->is_string() ||
            !ParseAction(action->get<std::string>(), m.action)) {
            error = "unknown control action";
            return false;
        }
        // Only these two actions read "value"; for the others it is ignored and stays 0.
        if (m.action == Action::Speed || m.action == Action::Seek) {
            auto value = j.find("value");
            const bool speed = m.action == Action::Speed;
            if (value == j.end() ||
                !Number(*value, speed ? kMinSpeed : 0, speed ? kMaxSpeed : 1e9, m.value)) {
                error = speed ? "speed out of range" : "seek time out of range";
                return false;
            }
        }
    } else {
        error = "unknown message type";
        return false;
    }
    out = m;
    return true;
}

}  // namespace server
