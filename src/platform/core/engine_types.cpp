/*
 * Registers the engine's built-in types with a type registry: `Transform` as a whole type, then
 * six members of `Time`, each by address under the text name it is looked up by.
 */
#include "platform/host/engine_types.h"

#include "platform/time.h"
#include "platform/transform.h"
#include "platform/type_info.h"

namespace rookshot {

void RegisterEngineTypes(TypeRegistry& registry) {
  registry.Add<Transform>();

  registry.AddStatic("Time", "timeScale", &Time::timeScale);
  registry.AddStatic("Time", "deltaTime", &Time::deltaTime);
  registry.AddStatic("Time", "unscaledDeltaTime", &Time::unscaledDeltaTime);
  registry.AddStatic("Time", "time", &Time::time);
  registry.AddStatic("Time", "unscaledTime", &Time::unscaledTime);
  registry.AddStatic("Time", "frameCount", &Time::frameCount);
}

}  // namespace rookshot
