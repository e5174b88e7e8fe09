#include "frontend/menu_controller.h"

#include "ads/ads_manager.h"
#include "audio/my_audio_settings.h"
#include "audio/play_sound.h"
#include "frontend/level_buttons.h"
#include "frontend/prefs_keys.h"
#include "frontend/static_game_value.h"
#include "gameplay/object_switches.h"
#include "platform/application.h"
#include "platform/game_object.h"
#include "platform/input.h"
#include "platform/prefs.h"
#include "platform/ui.h"

namespace rookshot {
namespace {

bool Visible(const Ref<GameObject>& object) {
  const GameObject* obj = object.Get();
  return obj != nullptr && obj->activeInHierarchy();
}

// Exactly one indicator of a switch shows, the one turned on first.
void Indicate(bool on, const Ref<GameObject>& onObj, const Ref<GameObject>& offObj) {
  Show(on ? onObj : offObj, true);
  Show(on ? offObj : onObj, false);
}

}  // namespace

void MenuController::Declare(TypeDecl<MenuController>& d) {
  d.Base<Behaviour>()
      .Field("menuCanvas", &MenuController::menuCanvas)
      .Field("levelCanvas", &MenuController::levelCanvas)
      .Field("quitDialog", &MenuController::quitDialog)
      .Field("settingDialog", &MenuController::settingDialog)
      .Field("loading_level", &MenuController::loading_level)
      .Field("remove_ad_btn", &MenuController::remove_ad_btn)
      .Field("levelBtns", &MenuController::levelBtns)
      .Field("soundOn", &MenuController::soundOn)
      .Field("soundOff", &MenuController::soundOff)
      .Field("musicOn", &MenuController::musicOn)
      .Field("musicOff", &MenuController::musicOff)
      .Field("titleObj", &MenuController::titleObj)
      .Static("selectedLevel", &selectedLevel)
      .Method("playBtnClickedMenu", &MenuController::playBtnClickedMenu)
      .Method("backBtnClickLevels", &MenuController::backBtnClickLevels)
      .Method("settingBtnClicked", &MenuController::settingBtnClicked)
      .Method("crossBtnClickSettingDialog", &MenuController::crossBtnClickSettingDialog)
      .Method("soundToggleBtnClicked", &MenuController::soundToggleBtnClicked)
      .Method("musicToggleBtnClicked", &MenuController::musicToggleBtnClicked)
      .Method("yesBtnClickedQuitDialog", &MenuController::yesBtnClickedQuitDialog)
      .Method("noBtnClickedQuitDialog", &MenuController::noBtnClickedQuitDialog)
      .Method("levelBtnClicked", &MenuController::levelBtnClicked)
      .Method("playBtnClickedLevel", &MenuController::playBtnClickedLevel)
      .Method("moreBtnClicked", &MenuController::moreBtnClicked)
      .Method("fbBtnClicked", &MenuController::fbBtnClicked)
      .Method("removeAdsBtnClick", &MenuController::removeAdsBtnClick)
      .Method("shareBtnClicked", &MenuController::shareBtnClicked);
}

void MenuController::Click() {
  if (PlaySound* sound = PlaySound::instance.Get()) sound->PlayButtonSound();
}

void MenuController::Start() {
  selectedLevel = Prefs::GetInt(keys::kUnlockLevel);
  if (AdsManager* ads = AdsManager::Instance()) ads->showBanner();
  if (Prefs::GetInt(keys::kRemoveAds) == 0) Show(remove_ad_btn, false);
}

void MenuController::Update() {
  if (GameObject* title = titleObj.Get()) {
    const bool dialog = Visible(settingDialog) || Visible(quitDialog);
    if (dialog && title->activeInHierarchy()) {
      title->SetActive(false);
    } else if (!dialog && !title->activeInHierarchy()) {
      title->SetActive(true);
    }
  }
  if (!Input::BackPressed()) return;
  if (IsOpen(quitDialog)) {
    noBtnClickedQuitDialog();
  } else if (IsOpen(levelCanvas)) {
    backBtnClickLevels();
  } else if (IsOpen(menuCanvas) && IsOpen(settingDialog)) {
    crossBtnClickSettingDialog();
  } else if (IsOpen(menuCanvas)) {
    Show(quitDialog, true);
    PlaySound::PauseBgMusic();
  }
}

void MenuController::playBtnClickedMenu() {
  Show(levelCanvas, true);
  Show(menuCanvas, false);
  Click();
}

void MenuController::backBtnClickLevels() {
  Show(menuCanvas, true);
  Show(levelCanvas, false);
  Click();
}

void MenuController::settingBtnClicked() {
  sound_MusicSet();
  Show(settingDialog, true);
  Click();
}

void MenuController::crossBtnClickSettingDialog() {
  Show(settingDialog, false);
  Click();
}

void MenuController::soundToggleBtnClicked() {
  Indicate(MyAudioSettings::ToggleSaveSoundEffectsSettings() == 1, soundOn, soundOff);
  Click();
}

void MenuController::musicToggleBtnClicked() {
  Indicate(MyAudioSettings::ToggleSaveBackgroundSoundSettings() == 1, musicOn, musicOff);
  Click();
  PlaySound::BgMusicCheck();
}

void MenuController::yesBtnClickedQuitDialog() {
  Application::Quit();
  Click();
}

void MenuController::noBtnClickedQuitDialog() {
  Show(quitDialog, false);
  PlaySound::BgMusicCheck();
  Click();
}

void MenuController::levelBtnClicked(int btn) {
  for (int i = 0; i < static_cast<int>(levelBtns.size()); ++i) {
    if (i == btn - 1) {
      SetButtonAlpha(levelBtns, i, kHighlightAlpha);
      selectedLevel = btn;
    } else {
      SetButtonAlpha(levelBtns, i, kDimAlpha);
    }
  }
  Click();
}

void MenuController::playBtnClickedLevel() {
  if (staticGameValue::UnlockLevel >= selectedLevel) {
    GameObject* loading = loading_level.Get();
    if (loading == nullptr) return;
    loading->SetActive(true);
    if (selectedLevel >= 1 && selectedLevel <= 6) {
      loading->BroadcastMessage("pass_loading_level", selectedLevel, SendMessageOptions::kDontRequireReceiver);
    }
  }
  Click();
}

void MenuController::removeAdsBtnClick(std::string /*productId*/) { Click(); }

void MenuController::sound_MusicSet() {
  Indicate(MyAudioSettings::soundEffects == 1, soundOn, soundOff);
  Indicate(MyAudioSettings::background == 1, musicOn, musicOff);
}

}  // namespace rookshot
