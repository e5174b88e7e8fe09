// The store scene's models, materials, item cards, currency icons and its
// carousel clip. Needs the surface textures and the atlas registered first.
#pragma once

namespace rookshot::content {

void RegisterStoreArt();

}  // namespace rookshot::content
