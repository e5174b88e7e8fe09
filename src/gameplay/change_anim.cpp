/*
 * Steps an index through a list of idle clips on a repeating timer, stopping one clip before
 * playing the next.
 */
#include "gameplay/change_anim.h"

#include "gameplay/dummy_target.h"
#include "platform/anim.h"
#include "platform/game_object.h"

namespace rookshot {

void changeAnim::Declare(TypeDecl<changeAnim>& d) {
  d.Base<Behaviour>()
      .Field("anims", &changeAnim::anims)
      .Field("repeatTime", &changeAnim::repeatTime)
      .Field("index", &changeAnim::index)
      .Method("ChangeAnim", &changeAnim::ChangeAnim);
}

void changeAnim::Start() {
  // A repeatTime of 0 or less schedules nothing (the engine logs it): the
  // crow keeps the clip it has.
  InvokeRepeating("ChangeAnim", 5, static_cast<float>(repeatTime));
}

void changeAnim::ChangeAnim() {
  // A dead crow is left alone, or the next idle clip would cut into its death clip.
  if (const auto* crow = GetComponent<DummyTarget>(); crow != nullptr && crow->isDead) return;
  auto* anim = GetComponent<Animation>();
  if (anim == nullptr || anims.empty()) return;
  if (index < 0 || index >= static_cast<int>(anims.size())) index = 0;
  if (anims[static_cast<size_t>(index)]) anim->Stop(anims[static_cast<size_t>(index)]->name());
  // With three clips the index runs 0, 1, 2, 0. An empty slot plays nothing but still takes its
  // turn.
  if (index < static_cast<int>(anims.size()) - 1) {
    index += 1;
  } else {
    index = 0;
  }
  if (anims[static_cast<size_t>(index)]) anim->Play(anims[static_cast<size_t>(index)]->name());
}

}  // namespace rookshot
