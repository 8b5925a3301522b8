// The viewer's wire protocol, version 1: JSON text messages over one WebSocket per page.
//
// Server to page:
//   {"type":"hello","v":1,"mode":"live"|"replay","frameTime":s,"pilot":"auto"|...,
//    replays also "duration":s,"snapshots":n,"marks":[{"t","type","label","level"}]}
//   {"type":"state","frame":n,"t":s,["key":true,]"objects":[...],"gone":[...],
//    "paused":b,"speed":x,"control":"you"|"other"|"pilot","vib":[[f,a],[f,a]],
//    "buttons":[left,right]}
//   "vib" are the controllers' vibrations (frequency, amplitude 0..1) and "buttons" the button
//   bits the engine saw held (platform::xr::Button: 16 index trigger, 32 hand trigger, ...).
//   The objects are view change sets (platform/view/ViewCodec.h) against what this page was sent
//   before; the first state a page gets is a key. Positions are in the engine's world space
//   (metres; Y up, Z forward, left-handed), quantised as in run records.
// Page to server:
//   {"type":"input","seq":n,"head":{"p":[x,y,z],"q":[x,y,z,w]},
//    "left":{"p":..,"q":..,"buttons":bits,"trigger":0..1,"grip":0..1,"stick":[x,y],
//            "connected":b},"right":{...}}
//     Poses are in the player rig's space (metres, the engine's axes, unit quaternions as
//     x, y, z, w). Button bits: 1 lower face button (A/X), 2 upper face button (B/Y), 4 menu,
//     8 thumbstick press; the triggers are the "trigger" (index) and "grip" (hand) axes. A page
//     whose input is applied holds the control; the first input from any page takes it when
//     nobody holds it.
//   {"type":"control","seq":n,"action":"pause"|"play"|"step"|"speed"|"seek"|"take"|"release",
//    "value":x}   speed: 0.1..16 times real time; seek: game seconds (replays).
// Every message from a page carries a sequence number higher than the one before it; anything
// malformed, out of range, out of order or too large is dropped before it reaches the game.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/xr/HeadsetState.h"

namespace server {

constexpr int kProtocolVersion = 1;
constexpr size_t kMaxMessageBytes = 16 * 1024;
// Poses further than this from the rig's origin are not a player's.
constexpr float kMaxReach = 50.0f;
constexpr double kMinSpeed = 0.1, kMaxSpeed = 16;

struct RemoteHand {
    bool hasPose = false;
    platform::xr::Pose pose;
    uint32_t buttons = 0;  // platform::xr::Button bits (One, Two, Start, Thumbstick)
    float trigger = 0;
    float grip = 0;
    platform::Vector2 stick{0, 0};
    bool connected = true;
};

struct RemoteInput {
    bool hasHead = false;
    platform::xr::Pose head;
    RemoteHand hands[2];  // left, right
};

enum class Action { Pause, Play, Step, Speed, Seek, Take, Release };

struct ClientMessage {
    enum class Kind { Input, Control } kind = Kind::Input;
    uint64_t seq = 0;
    RemoteInput input;
    Action action = Action::Pause;
    double value = 0;
};

// Parses and checks one message from a page. `lastSeq` is the highest sequence number accepted
// from that page so far. False with a short reason for anything that must be dropped.
bool ParseClientMessage(std::string_view text, uint64_t lastSeq, ClientMessage& out,
                        std::string& error);

}  // namespace server
