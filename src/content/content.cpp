// Everything the game makes for itself, in one visible order.
#include "content/content.h"

#include <array>

#include "content/classic_art.h"
#include "content/clips.h"
#include "content/effects_art.h"
#include "content/fonts.h"
#include "content/materials.h"
#include "content/meshes.h"
#include "content/music.h"
#include "content/parallel.h"
#include "content/skies.h"
#include "content/sounds.h"
#include "content/rifles.h"
#include "content/store_art.h"
#include "content/textures.h"
#include "content/ui_art.h"
#include "platform/application.h"
#include "platform/assets.h"
#include "platform/gui.h"

namespace rookshot::content {

namespace {

// Makers that need nothing from the registry, side by side, each batch
// registered as soon as it is done.
template <size_t N>
void MakeSideBySide(const std::array<Batch (*)(), N>& makers) {
  ParallelFor(static_cast<int>(N), [&](int i) { makers[static_cast<size_t>(i)]().Register(); });
}

// The makers' threads leave their scratch memory free but held in their own
// heaps; hand it back rather than keep it resident for the run.
void ReturnScratch() { Application::ReturnFreedMemory(); }

}  // namespace

void RegisterAll() {
  // Fonts are only names and white is one pixel; the first frame's text
  // and flat fills need them at once.
  RegisterFonts();
  RegisterPlainWhite();
  // Sounds and music wait for the first clip asked for: a splash, a menu
  // with the sound off or a benchmark never pays for them.
  Assets::MakeOnDemand(std::string(AudioClip::kKind), [] {
    MakeSideBySide(std::array{MakeSounds, MakeMusic, MakeEffectSounds});
    ReturnScratch();
  });
  // The rest is made in the background: the window opens and the first
  // scene reads meanwhile, waiting only for the names it asks for.
  Assets::MakeInBackground({std::string(Texture::kKind), std::string(Sprite::kKind), std::string(Material::kKind),
                            std::string(Mesh::kKind), std::string(AnimationClip::kKind), std::string(GUISkin::kKind)},
                           [] {
                             // One after another, the splash's pictures first: side by
                             // side they slowed the window's start and first frames
                             // more than they saved.
                             MakeInterfaceArt().Register();
                             MakeSurfaceTextures().Register();
                             MakeSkies().Register();
                             MakeEffectArt().Register();
                             // These look up what came before (materials name textures).
                             RegisterMaterials();
                             RegisterEffectMaterials();
                             RegisterMeshes();
                             RegisterClips();
                             RegisterRifles();
                             RegisterStoreArt();
                             // Draws the interface icons into its own pictures.
                             RegisterClassicArt();
                             ReturnScratch();
                           });
}

}  // namespace rookshot::content
