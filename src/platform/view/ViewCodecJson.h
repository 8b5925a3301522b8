// The JSON side of ViewCodec, for the platform's own readers (record reader, codec); the JSON
// library stays out of every header the game includes.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "platform/view/ViewState.h"

namespace platform::view {

using Json = nlohmann::ordered_json;

// ApplyChanges on an already parsed line or message.
bool ApplyChangesJson(const Json& j, ViewFrame& frame, std::string& error);

}  // namespace platform::view
