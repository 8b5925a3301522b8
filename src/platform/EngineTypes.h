// Registration of the engine's data types: one function per folder, each naming its types and
// enums, called in this order by RegisterEngineTypes. A program calls RegisterEngineTypes (or
// RegisterGameTypes, which calls it first) once when it starts, before any content loads.
#pragma once

namespace platform {

// Idempotent: a second call does nothing.
void RegisterEngineTypes();

void RegisterObjectTypes();
void RegisterTweenTypes();
void RegisterPhysicsTypes();
void RegisterNavTypes();
void RegisterAnimTypes();
void RegisterAudioTypes();
void RegisterRenderTypes();
void RegisterXrTypes();

}  // namespace platform
