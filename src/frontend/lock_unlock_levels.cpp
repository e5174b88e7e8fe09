/*
 * Walks the level buttons, gives each the sprite and "Lock" badge for its state, and moves the
 * highlight along the open ones up to the current selection. MenuController::selectedLevel is read
 * during the walk and rewritten after it.
 */
#include "frontend/lock_unlock_levels.h"

#include "frontend/level_buttons.h"
#include "frontend/menu_controller.h"
#include "game/prefs_keys.h"
#include "platform/prefs.h"
#include "platform/ui.h"

namespace rookshot {

void lockUnlockLevels::Declare(TypeDecl<lockUnlockLevels>& d) {
  d.Base<Behaviour>()
      .Field("buttons", &lockUnlockLevels::buttons)
      .Field("lockSprite", &lockUnlockLevels::lockSprite)
      .Field("unlockSprite", &lockUnlockLevels::unlockSprite)
      .Field("index", &lockUnlockLevels::index);
}

void lockUnlockLevels::OnEnable() {
  for (int i = 0; i < static_cast<int>(buttons.size()); ++i) {
    const int unlocked = Prefs::GetInt(keys::kUnlockLevel);
    Image* image = ButtonImage(buttons, i);
    const auto& sprites = i < unlocked ? unlockSprite : lockSprite;
    if (image != nullptr && i < static_cast<int>(sprites.size())) image->sprite = sprites[static_cast<size_t>(i)];
    // A badge beside the number, so a locked level still shows which it is.
    if (const Button* button = buttons[static_cast<size_t>(i)].Get()) {
      if (Transform* lock = button->transform().Find("Lock")) lock->gameObject().SetActive(i >= unlocked);
    }
    if (i >= unlocked) continue;
    if (i == 0) {
      SetButtonAlpha(buttons, 0, kHighlightAlpha);
      index = 0;
    } else if (i < MenuController::selectedLevel) {
      SetButtonAlpha(buttons, i - 1, kDimAlpha);
      SetButtonAlpha(buttons, i, kHighlightAlpha);
      index = i;
    }
  }
  // With three levels open and level 5 selected, the walk ends on index 2 and this stores 3. With
  // none open, index keeps its value from the previous enable, and that value decides the
  // selection.
  MenuController::selectedLevel = index + 1;
}

}  // namespace rookshot
