// The program's own data types (the demo components), registered after the game's.
#pragma once

namespace app {

// Registers the engine's, the game's and the program's types; idempotent.
void RegisterAppTypes();

}  // namespace app
