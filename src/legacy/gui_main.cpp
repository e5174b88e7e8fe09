/*
 * statecheck chooses between the main buttons and the quit box, and OnGUI both draws the current
 * set and acts on its clicks. soundcheck is static and also written by FireButtonScript, so Start
 * sets it afresh along with statecheck. Scene changes show the busy indicator first.
 */
#include "legacy/gui_main.h"

#include "legacy/classic.h"
#include "legacy/layout.h"
#include "legacy/score_overlay.h"
#include "platform/application.h"
#include "platform/audio.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/scene_manager.h"
#include "platform/screen.h"

namespace rookshot {

void guimain::Declare(TypeDecl<guimain>& d) {
  d.Base<Behaviour>()
      .Field("texture", &guimain::texture)
      .Field("exitbox", &guimain::exitbox)
      .Field("ourSkin", &guimain::ourSkin)
      .Field("statecheck", &guimain::statecheck)
      .Static("soundcheck", &soundcheck)
      .Method("Load", &guimain::Load);
}

// Despite its name it loads nothing: callers follow it with the scene load.
void guimain::Load() { classic::ShowBusy(); }

void guimain::Start() {
  classic::EndBusy();
  statecheck = 0;
  soundcheck = 1;
}

// Without a live overlay (none registered, or the one of an earlier scene)
// the flag still flips; there is just nothing to mute.
void guimain::SetOverlayMuted(bool muted) {
  if (gui* overlay = gui::instance.Get()) {
    if (AudioSource* source = overlay->audioSource.Get()) source->mute = muted;
  }
}

void guimain::OnGUI() {
  const int w = Screen::width();
  const int h = Screen::height();
  // Assigned before CurrentSkin is read, so that the style numbers used below index ourSkin.
  GUI::skin = ourSkin.Get();
  const GUISkin& skin = GUI::CurrentSkin();
  GUI::DrawTexture(classic::MenuTitle(w, h), texture.Get());
  if (statecheck == 0) {
    if (GUI::Button(classic::MenuPlay(w, h), "", skin.CustomStyle(kPlayStyle))) {
      Log("start");
      Load();
      Scenes::LoadScene(classic::kPickerScene);
    }
    // OpenURL refuses (and logs) anything but a clean https address.
    if (GUI::Button(classic::MenuDeveloperPage(w, h), "", skin.CustomStyle(kDeveloperPageStyle))) {
      Application::OpenURL(developerPage);
    }
    if (soundcheck == 1 && GUI::Button(classic::MenuSound(w, h), "", skin.CustomStyle(kSoundOnStyle))) {
      soundcheck = 0;
      SetOverlayMuted(true);
    }
    // Reached in the same pass as a click on the button above, since soundcheck is 0 by then. Both
    // share one rectangle, so the toggle relies on a click counting for one button only.
    if (soundcheck == 0 && GUI::Button(classic::MenuSound(w, h), "", skin.CustomStyle(kSoundOffStyle))) {
      soundcheck = 1;
      SetOverlayMuted(false);
    }
  }
  if (statecheck == 1) {
    GUI::DrawTexture(classic::MenuQuitBox(w, h), exitbox.Get());
    if (GUI::Button(classic::MenuQuit(w, h), "", skin.CustomStyle(kQuitStyle))) {
      Log("quite");
      Application::Quit();
    }
    if (GUI::Button(classic::MenuBack(w, h), "", skin.CustomStyle(kMenuStyle))) {
      Log("menu");
      statecheck = 0;
      Load();
      Scenes::LoadScene(classic::kMenuScene);
    }
  }
  // Read after the drawing, so the box appears on the next pass. A press with the box already open
  // does not close it.
  if (Input::BackPressed()) statecheck = 1;
}

}  // namespace rookshot
