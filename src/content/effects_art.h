// What a shot and a won field look and sound like beyond the rifle itself:
// the muzzle flash, the impact puffs, splinters and chips of each surface,
// their sounds, the low-time clock tick and the field-cleared call.
#pragma once

#include "content/batch.h"

namespace rookshot::content {

// "muzzle_flash" and "impact_puff" pictures.
Batch MakeEffectArt();
// The impact materials; after the pictures.
void RegisterEffectMaterials();
// "puff", "splinter" and "chip" meshes (listed in MeshLooks()).
void RegisterEffectMeshes();
// "impact_wood", "impact_stone", "clock_tick", "field_cleared".
Batch MakeEffectSounds();

}  // namespace rookshot::content
