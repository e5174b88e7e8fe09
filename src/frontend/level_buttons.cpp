/*
 * Finds a level button's image and sets its alpha; an index outside the list, an empty reference
 * or a button without a target image changes nothing.
 */
#include "frontend/level_buttons.h"

#include "platform/ui.h"

namespace rookshot {

Image* ButtonImage(const std::vector<Ref<Button>>& buttons, int i) {
  if (i < 0 || i >= static_cast<int>(buttons.size())) return nullptr;
  const Button* button = buttons[static_cast<size_t>(i)].Get();
  return button != nullptr ? button->Target() : nullptr;
}

void SetButtonAlpha(const std::vector<Ref<Button>>& buttons, int i, float alpha) {
  if (Image* image = ButtonImage(buttons, i)) image->color.a = alpha;
}

}  // namespace rookshot
