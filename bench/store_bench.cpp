// One step of the store's carousel with the display it schedules: the move,
// the plane animation, then, in the frame 0.25 s later, the weapon drawn
// with its stars and badges. Headless; the target is 100 us a step.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "platform/anim.h"
#include "platform/host/register.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/render.h"
#include "platform/ui.h"
#include "platform/world.h"
#include "store/store_controller.h"

namespace rookshot {
namespace {

// Builds a store screen by hand in a World and times one carousel move together with the frame
// that follows it. Child supplies the objects, each parented under the store's root or its weapon
// plane, and their handles fill the StoreController's fields. Everything is wired while the root
// is inactive, then one untimed frame runs before the measured loop walks back and forth through
// the weapons.
Ref<GameObject> Child(World& world, GameObject& parent, const std::string& name) {
  return &world.CreateGameObject(name, &parent.transform());
}

void BM_StoreCarouselStep(benchmark::State& state) {
  SetLogToStderr(false);
  Prefs::Install(std::make_unique<PrefsStore>());
  World world;
  InstallAnimation(world);
  // Static, so the asset is made once even if the benchmark library calls this function several
  // times. The 64 bytes are 4 x 4 pixels of four bytes.
  static const Texture& picture = Assets::Make<Texture>("bench_store_card", 4, 4, std::vector<uint8_t>(64, 200));
  auto clip = std::make_unique<AnimationClip>("StoreGunSelectionAnimation", 0.4f);
  clip->AddPositionKey("", 0, {1, 0, 0}).AddPositionKey("", 0.4f, {0, 0, 0});
  // Initialised on the first call only; on later calls the clip built just above is not added and
  // is freed on return.
  static const AnimationClip* move = static_cast<const AnimationClip*>(&Assets::Add(std::move(clip)));

  GameObject& root = world.CreateGameObject("Store");
  // Kept inactive so the store does not start up before its lists and references are filled.
  root.SetActive(false);
  auto& store = root.AddComponent<StoreController>();
  GameObject& plane = *Child(world, root, "Plane").Get();
  plane.AddComponent<MeshRenderer>();
  auto& anim = plane.AddComponent<Animation>();
  anim.playAutomatically = false;
  anim.clips = {move};
  store.gunPlaneGO = &plane;
  constexpr int kWeapons = 6;
  // The four lists run in parallel: entry i of each belongs to weapon i, with prices from 0 to
  // 5000.
  for (int i = 0; i < kWeapons; ++i) {
    store.gunsTexture.emplace_back(&picture);
    store.Weapons3D_GO.push_back(Child(world, plane, "Model" + std::to_string(i)));
    store.priceOfGunItems.push_back(1000 * i);
    store.gunsNames.push_back("Rifle " + std::to_string(i));
  }
  // There is one list for each of the six weapons, so a larger kWeapons would need more of them.
  // Each holds five numbers, as many as there are star rows below.
  store.Gun0SpecStars = store.Gun1SpecStars = store.Gun2SpecStars = {3, 2, 5, 1, 4};
  store.Gun3SpecStars = store.Gun4SpecStars = store.Gun5SpecStars = {5, 5, 5, 5, 5};
  // Iterates over pointers so that the pushes reach the store's own lists; each row gets five
  // stars.
  for (auto* row : {&store.starsOfDamage, &store.starsOfRange, &store.starsOfAccuracy, &store.starsOfMaxZoom,
                    &store.starsOfReload}) {
    store.GunSpecsTotal.push_back(Child(world, root, "Row"));
    for (int k = 0; k < 5; ++k) row->push_back(Child(world, root, "Star"));
  }
  for (Ref<GameObject>* badge : {&store.purchasedTag, &store.EquippedTag, &store.newPurchasedTag}) {
    *badge = Child(world, root, "Badge");
    badge->Get()->AddComponent<AnimatorSwitch>();
  }
  for (Ref<GameObject>* shown : {&store.priceImage, &store.coinsTex, &store.cashTex, &store.buyBtn, &store.lockGO,
                                 &store.buyDialogue}) {
    *shown = Child(world, root, "Shown");
  }
  for (Ref<Text>* label : {&store.priceTag, &store.nameText}) {
    *label = &Child(world, root, "Label").Get()->AddComponent<Text>();
  }
  root.SetActive(true);
  // Start-up work falls in this frame, outside the timed loop.
  world.RunFrame(1.0 / 60);

  bool forward = true;
  for (auto _ : state) {
    // Back and forth across the catalogue; one frame past the delay runs
    // the scheduled display.
    if (store.gunCounter == kWeapons - 1) forward = false;
    // The direction is settled before the move, so NextGun is not called at index 5 nor
    // PreviousGun at index 0. With one index a step, the walk goes 0, 1, 2, 3, 4, 5, 4 and so on
    // back to 0, ten steps a round.
    if (store.gunCounter == 0) forward = true;
    forward ? store.NextGun() : store.PreviousGun();
    world.RunFrame(0.25);
    benchmark::DoNotOptimize(store.gunCounter);
  }
  // Drops calls still scheduled on the store before its preferences are taken away; the world
  // itself is destroyed only on return, after both.
  store.CancelInvoke();
  Prefs::Install(nullptr);
}
BENCHMARK(BM_StoreCarouselStep);

}  // namespace
}  // namespace rookshot
