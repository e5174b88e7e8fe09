/*
 * Looks up children of a tile or row by name and skips those that are absent, so layouts may leave
 * parts out.
 */
#include "frontend/record_widgets.h"

#include "game/progress_texts.h"
#include "platform/game_object.h"
#include "platform/transform.h"
#include "platform/ui.h"

namespace rookshot {

void PaintStars(GameObject& holder, int stars, const AssetRef<Sprite>& on, const AssetRef<Sprite>& off) {
  for (int i = 1; i <= 3; ++i) {
    Transform* star = holder.transform().Find("Star_" + std::to_string(i));
    if (star == nullptr) continue;
    if (auto* image = star->gameObject().GetComponent<Image>()) image->sprite = i <= stars ? on : off;
  }
}

void SetChildText(GameObject& holder, std::string_view path, const std::string& text) {
  Transform* child = holder.transform().Find(path);
  if (child == nullptr) return;
  // Unchanged text is not assigned again.
  if (auto* label = child->gameObject().GetComponent<Text>(); label != nullptr && label->text != text) {
    label->text = text;
  }
}

std::string FormatTenths(int tenths) {
  if (tenths < 0) return texts::kNotYet;
  // A best of 41.2 s is shown as 0:42: never better than it was.
  const int seconds = (tenths + 9) / 10;
  return texts::Clock(seconds);
}

std::string FormatPerMille(int perMille) {
  if (perMille < 0) return texts::kNotYet;
  // Rounds down: 839 shows 83%, and 999 shows 99%, so 100% needs a full 1000.
  return texts::Format(texts::kPercent, perMille / 10);
}

}  // namespace rookshot
