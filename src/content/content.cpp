// Everything the game makes for itself, in one visible order.
#include "content/content.h"

#include <array>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "content/classic_art.h"
#include "content/clips.h"
#include "content/fonts.h"
#include "content/materials.h"
#include "content/meshes.h"
#include "content/music.h"
#include "content/parallel.h"
#include "content/skies.h"
#include "content/sounds.h"
#include "content/store_art.h"
#include "content/textures.h"
#include "content/ui_art.h"
#include "platform/assets.h"
#include "platform/gui.h"

namespace rookshot::content {

void RegisterAll() {
  // Fonts are only names; the first frame's text needs them at once.
  RegisterFonts();
  // The rest is made in the background: the window opens and the first
  // scene reads meanwhile, waiting only for the names it asks for.
  Assets::MakeInBackground({std::string(Texture::kKind), std::string(Sprite::kKind), std::string(Material::kKind),
                            std::string(Mesh::kKind), std::string(AudioClip::kKind), std::string(AnimationClip::kKind),
                            std::string(GUISkin::kKind)},
                           [] {
    // The pictures and sounds take the time and need nothing from the
    // registry: they are made side by side, each registered when done.
    constexpr std::array kMakers{MakeSurfaceTextures, MakeInterfaceArt, MakeSkies, MakeSounds, MakeMusic};
    ParallelFor(static_cast<int>(kMakers.size()), [&](int i) { kMakers[static_cast<size_t>(i)]().Register(); });
    // These look up what came before (materials name textures).
    RegisterMaterials();
    RegisterMeshes();
    RegisterClips();
    RegisterStoreArt();
    // Draws the interface icons into its own pictures.
    RegisterClassicArt();
#if defined(__GLIBC__)
    // The makers' threads leave their scratch memory free but held in their
    // own heaps; hand it back rather than keep it resident for the run.
    malloc_trim(0);
#endif
  });
}

}  // namespace rookshot::content
