/*
 * Moves the player between the main menu, the level screen and the dialogs by showing and hiding
 * panels; there is no separate screen variable, so Update works out the current place from which
 * panels are open. The chosen level lives in the static selectedLevel: Start seeds it from the
 * stored unlock level, levelBtnClicked changes it, and playBtnClickedLevel hands it to the loading
 * panel. Sound, music and language choices are kept in the settings, and pairs of indicator
 * objects mirror them.
 */
#include "frontend/menu_controller.h"

#include "ads/ads_manager.h"
#include "audio/my_audio_settings.h"
#include "audio/play_sound.h"
#include "frontend/language_labels.h"
#include "frontend/level_buttons.h"
#include "frontend/remove_ads.h"
#include "frontend/static_game_value.h"
#include "game/links.h"
#include "game/object_switches.h"
#include "game/prefs_keys.h"
#include "game/store_keys.h"
#include "game/texts.h"
#include "gameplay/game_play_btn_handler.h"
#include "platform/application.h"
#include "platform/game_object.h"
#include "platform/input.h"
#include "platform/kit.h"
#include "platform/payment.h"
#include "platform/prefs.h"
#include "platform/scene_manager.h"
#include "platform/time.h"
#include "platform/ui.h"
#include "platform/world.h"

namespace rookshot {
namespace {

// Tests the whole hierarchy, so a dialog left switched on under a hidden parent does not count as
// visible. An unset reference is not visible either.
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
      .Field("englishOn", &MenuController::englishOn)
      .Field("chineseOn", &MenuController::chineseOn)
      .Static("selectedLevel", &selectedLevel)
      .Method("playBtnClickedMenu", &MenuController::playBtnClickedMenu)
      .Method("backBtnClickLevels", &MenuController::backBtnClickLevels)
      .Method("settingBtnClicked", &MenuController::settingBtnClicked)
      .Method("crossBtnClickSettingDialog", &MenuController::crossBtnClickSettingDialog)
      .Method("soundToggleBtnClicked", &MenuController::soundToggleBtnClicked)
      .Method("musicToggleBtnClicked", &MenuController::musicToggleBtnClicked)
      .Method("quitBtnClicked", &MenuController::quitBtnClicked)
      .Method("yesBtnClickedQuitDialog", &MenuController::yesBtnClickedQuitDialog)
      .Method("noBtnClickedQuitDialog", &MenuController::noBtnClickedQuitDialog)
      .Method("levelBtnClicked", &MenuController::levelBtnClicked)
      .Method("playBtnClickedLevel", &MenuController::playBtnClickedLevel)
      .Method("moreBtnClicked", &MenuController::moreBtnClicked)
      .Method("fbBtnClicked", &MenuController::fbBtnClicked)
      .Method("removeAdsBtnClick", &MenuController::removeAdsBtnClick)
      .Method("shareBtnClicked", &MenuController::shareBtnClicked)
      .Method("classicModeBtnClicked", &MenuController::classicModeBtnClicked)
      .Method("storeBtnClicked", &MenuController::storeBtnClicked)
      .Method("languageBtnClicked", &MenuController::languageBtnClicked);
}

void MenuController::Click() {
  if (PlaySound* sound = PlaySound::instance.Get()) sound->PlayButtonSound();
}

void MenuController::Start() {
  // The furthest open level is preselected: a stored 4 selects level 4.
  selectedLevel = Prefs::GetInt(keys::kUnlockLevel);
  // Bought ads removal keeps the banner away too.
  if (!remove_ads::Removed()) {
    if (AdsManager* ads = AdsManager::Instance()) ads->showBanner();
  }
  if (remove_ads::Removed()) Show(remove_ad_btn, false);
  // A restored removal is posted to the main loop and ends in remove_ads::TakeEffect, which hides
  // the banner and the button again if the lines above have left them showing.
  remove_ads::Restore();
  texts::SettleLanguage();
}

void MenuController::Update() {
  if (GameObject* title = titleObj.Get()) {
    // The title gives way to either dialog. While the title's own parent is hidden the second
    // branch is taken on each update, which only repeats SetActive(true).
    const bool dialog = Visible(settingDialog) || Visible(quitDialog);
    if (dialog && title->activeInHierarchy()) {
      title->SetActive(false);
    } else if (!dialog && !title->activeInHierarchy()) {
      title->SetActive(true);
    }
  }
  if (!Input::BackPressed()) return;
  // The payment sheet is on top: the back key answers it, as a phone's does.
  if (PaymentProvider::SheetProduct()) {
    if (auto* sheet = FindObjectOfType<PaymentConfirm>()) sheet->cancelClicked();
    // Returns even if no sheet component was found, so one press cannot also act on the menu
    // behind the sheet.
    return;
  }
  // The order runs from the topmost layer down, and one press takes one step. Settings must be
  // tested before the bare menu, or the back key would open the quit dialog over the open
  // settings.
  if (IsOpen(quitDialog)) {
    noBtnClickedQuitDialog();
  } else if (IsOpen(levelCanvas)) {
    backBtnClickLevels();
  } else if (IsOpen(menuCanvas) && IsOpen(settingDialog)) {
    crossBtnClickSettingDialog();
  } else if (IsOpen(menuCanvas)) {
    OpenQuitDialog();
  }
}

// Shared by the quit button and the back key. The music paused here is handed back to BgMusicCheck
// when the player answers no.
void MenuController::OpenQuitDialog() {
  Show(quitDialog, true);
  PlaySound::PauseBgMusic();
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
  // The indicators are set before the dialog shows, so it opens with the current settings.
  sound_MusicSet();
  Show(settingDialog, true);
  Click();
}

void MenuController::crossBtnClickSettingDialog() {
  Show(settingDialog, false);
  Click();
}

void MenuController::soundToggleBtnClicked() {
  // The toggle returns the new setting, with 1 for on. The indicators follow that value rather
  // than a flag kept here, so they cannot drift from the setting.
  Indicate(MyAudioSettings::ToggleSaveSoundEffectsSettings() == 1, soundOn, soundOff);
  Click();
}

void MenuController::musicToggleBtnClicked() {
  Indicate(MyAudioSettings::ToggleSaveBackgroundSoundSettings() == 1, musicOn, musicOff);
  Click();
  // Comes after the toggle so that the check meets the new setting.
  PlaySound::BgMusicCheck();
}

void MenuController::quitBtnClicked() {
  OpenQuitDialog();
  Click();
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

// Highlights the chosen button and dims the others: 3 lights index 2. A number with no button dims
// the whole row and leaves selectedLevel alone. A locked level can be selected here;
// playBtnClickedLevel is where it is refused.
void MenuController::levelBtnClicked(int btn) {
  for (int i = 0; i < static_cast<int>(levelBtns.size()); ++i) {
    // Not btn - 1: a binding or a script may pass any int, the least included.
    if (i + 1 == btn) {
      SetButtonAlpha(levelBtns, i, kHighlightAlpha);
      selectedLevel = btn;
    } else {
      SetButtonAlpha(levelBtns, i, kDimAlpha);
    }
  }
  if (btn >= 1 && btn <= static_cast<int>(levelBtns.size())) ExplainLocked(btn);
  Click();
}

void MenuController::ExplainLocked(int level) {
  // Level 1 has no field before it, so nothing is said for it. With UnlockLevel at 3, choosing
  // level 5 names field 4 as the one to clear.
  if (level <= staticGameValue::UnlockLevel || level < 2) return;
  Toast::Show(texts::Format("Locked: clear field %d first", level - 1));
}

void MenuController::playBtnClickedLevel() {
  // An equal value passes: with UnlockLevel at 3, level 3 starts and level 4 gets the explanation
  // instead.
  if (staticGameValue::UnlockLevel >= selectedLevel) {
    GameObject* loading = loading_level.Get();
    if (loading == nullptr) return;
    // The panel is switched on before the broadcast, so the loader on it is active when the
    // message arrives.
    loading->SetActive(true);
    // The level number travels as the message's argument, and only 1 to 6 are sent. A panel
    // without a handler for the message is accepted.
    if (selectedLevel >= 1 && selectedLevel <= 6) {
      loading->BroadcastMessage("pass_loading_level", selectedLevel, SendMessageOptions::kDontRequireReceiver);
    }
  } else {
    ExplainLocked(selectedLevel);
  }
  Click();
}

void MenuController::moreBtnClicked() {
  OpenGamePage(GameLinks::moreGames);
  Click();
}

void MenuController::fbBtnClicked() {
  OpenGamePage(GameLinks::followUs);
  Click();
}

void MenuController::shareBtnClicked() { ShareGame(); }

// The button's product id names no product of ours: the offer sells its own.
void MenuController::removeAdsBtnClick(std::string /*productId*/) {
  remove_ads::Offer();
  Click();
}

void MenuController::storeBtnClicked() {
  Click();
  Scenes::LoadScene("Store");
}

void MenuController::languageBtnClicked(std::string language) {
  // Another string changes no preference, but the indicators below are still redrawn from the
  // stored choice.
  if (language == store::kEnglish || language == store::kChinese) {
    Prefs::SetString(store::kLanguage, language);
    Prefs::Save();
    // The new language is already stored at this point, so labels that look it up get the new
    // value.
    LanguageLabels::Apply();
  }
  Indicate(Prefs::GetString(store::kLanguage, store::kEnglish) == store::kChinese, chineseOn, englishOn);
  Click();
}

// Redraws the three pairs of indicators from the current settings and changes none of them.
// English is assumed while no language is stored.
void MenuController::sound_MusicSet() {
  Indicate(MyAudioSettings::soundEffects == 1, soundOn, soundOff);
  Indicate(MyAudioSettings::background == 1, musicOn, musicOff);
  Indicate(Prefs::GetString(store::kLanguage, store::kEnglish) == store::kChinese, chineseOn, englishOn);
}

// Leaves the main game as a --classic start would find it: the clock
// running, the shooting gate open, no banner, the look of a new rig.
void MenuController::classicModeBtnClicked() {
  Click();
  const std::string classic = Scenes::ClassicSceneName();
  // Without a classic scene the button does nothing beyond its click, so this test has to come
  // before the state below is touched.
  if (classic.empty()) return;
  if (AdsManager* ads = AdsManager::Instance()) ads->hideBanner();
  Time::timeScale = 1;
  // These values are static and outlive a scene load, so the next scene would inherit the old aim,
  // zoom and gate unless they are reset here. A new one added to the rig needs the same care.
  GamePlayBtnHandler::isRectWork = true;
  FPSController::yaw = FPSController::pitch = FPSController::savedYaw = FPSController::savedPitch = 0;
  FPSController::referenceRotation = Quaternion::Identity();
  GunHandler::zoomed = false;
  Scenes::LoadScene(classic);
}

}  // namespace rookshot
