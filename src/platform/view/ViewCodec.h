// ViewCodec: the compact text form of view frames, shared by run records (format 2 snapshots)
// and the live server's state messages.
//
// A change set is two JSON members, `"objects":[...]` and `"gone":[ids]`. Each entry of
// "objects" carries "id" and only the fields that differ from what the reader holds for that id
// (from a default object when the id is new):
//   "name", "scene", "tag"      strings
//   "active", "visible"         booleans
//   "p"                         [x, y, z] position, mm
//   "r"                         [x, y, z] Euler angles, centidegrees
//   "shape"                     "box" "sphere" "capsule" "mesh" "text" "image" "line"
//                               "trail" "particles" "light" "none"
//   "size", "center"            [x, y, z], mm (see ViewState.h for what size means per shape)
//   "trigger"                   boolean: the collider only detects
//   "parent"                    id of the nearest listed ancestor, 0 for none
//   "color"                     "rrggbbaa" hex, "" for none
//   "fill"                      thousandths, -1 for none
//   "text"                      string
//   "pts"                       [x, y, z, x, y, z, ...] mm (detailed frames only)
//   "n"                         particle count (detailed frames only)
// A default object has empty strings, false flags, zero vectors, shape "none", parent 0, no
// colour, fill -1, no text, no points and count 0. "gone" lists ids the reader must forget. A key
// change set is written against an empty frame and tells the reader to forget everything it held
// first.
//
// Encoding appends to a caller's buffer and allocates nothing once the buffer has grown;
// decoding validates every member and leaves the frame untouched on an error.
#pragma once

#include <string>
#include <string_view>

#include "platform/view/ViewState.h"

namespace platform::view {

// Appends `"objects":[...],"gone":[...]` for going from `base` (nullptr: an empty frame) to
// `current`. Returns the number of entries written to "objects" plus the ids in "gone".
size_t AppendChanges(const ViewFrame* base, const ViewFrame& current, std::string& out);
// The same for what a capture changed (Capturer::Capture's `changes`), without comparing.
size_t AppendMarked(const ViewFrame& current, const FrameChanges& changes, std::string& out);

// Appends `s` as a JSON string (quotes included).
void AppendJsonString(std::string_view s, std::string& out);

// Applies the change set of a parsed JSON line or message (its "objects" and "gone" members; a
// true "key" member clears `frame` first) and sets frame/time from its "frame" and "t".
// Returns false with a reason, and `frame` unchanged, when anything in it is malformed.
bool ApplyChanges(std::string_view json, ViewFrame& frame, std::string& error);

}  // namespace platform::view
