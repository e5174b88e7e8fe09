#include "app/game_types.h"

#include "platform/type_info.h"

namespace rookshot {

// One line a component type, grouped by folder.
void RegisterGameTypes(TypeRegistry& registry) { (void)registry; }

}  // namespace rookshot
