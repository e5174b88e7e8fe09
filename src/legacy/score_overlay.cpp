/*
 * Copies the running score from DummyTarget each frame and saves it once it passes the stored
 * best. Update fills score and heighscore, and OnGUI only formats those two into the labels. Start
 * looks up the object for the best label; without one, SetLabel skips the write.
 */
#include "legacy/score_overlay.h"

#include <string>

#include "gameplay/dummy_target.h"
#include "legacy/classic.h"
#include "legacy/gui_main.h"
#include "platform/prefs.h"
#include "platform/scene_manager.h"
#include "platform/time.h"
#include "platform/ui.h"
#include "platform/world.h"

namespace rookshot {
namespace {

constexpr float kFirstCall = 2;
constexpr float kCallEvery = 20;

void SetLabel(GameObject* object, const std::string& text) {
  if (object == nullptr) return;
  if (Text* label = object->GetComponent<Text>()) label->text = text;
}

}  // namespace

void gui::Declare(TypeDecl<gui>& d) {
  d.Base<Behaviour>()
      .Field("other", &gui::other)
      .Field("myClip", &gui::myClip)
      .Field("soundcheck", &gui::soundcheck)
      .Field("audioSource", &gui::audioSource)
      .Field("heighscore", &gui::heighscore)
      .Static("score", &score)
      .Method("playsound", &gui::playsound);
}

void gui::Start() {
  instance = this;
  soundcheck = guimain::soundcheck;
  // Both conditions are tested only here, so an overlay that starts while time is stopped
  // schedules no sound later.
  if (Time::timeScale != 0 && soundcheck == 1) InvokeRepeating("playsound", kFirstCall, kCallEvery);
  other = World::Current().FindWithTag("heighscore");
}

void gui::Update() {
  heighscore = Prefs::GetInt(classic::kBestScoreKey);
  score = DummyTarget::score;
  // Strict, so prefs are written once per new best: with 50 stored, a score of 51 is saved, and
  // next frame 51 > 51 is false.
  if (score > heighscore) {
    heighscore = score;
    Prefs::SetInt(classic::kBestScoreKey, heighscore);
    Prefs::Save();
  }
}

void gui::OnGUI() {
  const int scene = Scenes::GetActiveSceneIndex();
  if (scene == classic::kMenuScene || scene == classic::kPickerScene) return;
  SetLabel(&gameObject(), "Score : " + std::to_string(score));
  SetLabel(other.Get(), "Best : " + std::to_string(heighscore));
}

void gui::playsound() {
  AudioSource* source = GetComponent<AudioSource>();
  if (source != nullptr && myClip) source->PlayOneShot(*myClip);
}

}  // namespace rookshot
