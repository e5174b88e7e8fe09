// Materials of the 3D world, one per surface texture of the same name, and
// "props" over the props atlas. Skybox materials come with the skies.
#pragma once

namespace rookshot::content {

// Needs the surface textures registered first.
void RegisterMaterials();

}  // namespace rookshot::content
