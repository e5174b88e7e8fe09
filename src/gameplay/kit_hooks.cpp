/*
 * Hands the shooting kit three callbacks that read the game's state when called, so a changed flag
 * or setting counts without installing them again.
 */
#include "gameplay/kit_hooks.h"

#include <vector>

#include "audio/my_audio_settings.h"
#include "gameplay/dummy_target.h"
#include "gameplay/game_play_btn_handler.h"
#include "platform/game_object.h"
#include "platform/kit.h"
#include "platform/world.h"

namespace rookshot {

void InstallKitHooks() {
  Kit::SetInputGate([] { return GamePlayBtnHandler::isRectWork; });
  Kit::SetSoundGate([] { return MyAudioSettings::soundEffects == 1; });
  Kit::SetTargetFinder([] {
    std::vector<GameObject*> live;
    World* world = World::CurrentOrNull();
    if (world == nullptr) return live;
    for (Component* c : world->FindObjectsOfType(TypeOf<DummyTarget>())) {
      // Dead crows stay in the world until removed, so they are filtered out here.
      if (!static_cast<DummyTarget*>(c)->isDead) live.push_back(&c->gameObject());
    }
    return live;
  });
}

}  // namespace rookshot
