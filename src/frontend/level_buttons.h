// Level buttons show which one is selected by their image's alpha alone.
#pragma once

#include <vector>

#include "platform/object.h"
#include "platform/ui.h"

namespace rookshot {

class Image;

inline constexpr float kHighlightAlpha = 1.0f;
inline constexpr float kDimAlpha = 0.5f;

// The image of button i, or null when the list has no such button.
Image* ButtonImage(const std::vector<Ref<Button>>& buttons, int i);
void SetButtonAlpha(const std::vector<Ref<Button>>& buttons, int i, float alpha);

}  // namespace rookshot
