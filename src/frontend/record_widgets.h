// Small helpers the tiles and the records screen share: stars by sprite,
// a child's text, and the figures as they are shown.
#pragma once

#include <string>
#include <string_view>

#include "platform/assets.h"

namespace rookshot {

class GameObject;
class Sprite;

// Children "Star_1" .. "Star_3" of `holder`: the first `stars` lit.
void PaintStars(GameObject& holder, int stars, const AssetRef<Sprite>& on, const AssetRef<Sprite>& off);
// The Text on the child at `path` of `holder`, when there is one.
void SetChildText(GameObject& holder, std::string_view path, const std::string& text);
// "0:42" from tenths of a second (rounded up to the second shown); the
// not-yet mark for a negative value.
std::string FormatTenths(int tenths);
// "83%" from per mille; the not-yet mark for a negative value.
std::string FormatPerMille(int perMille);

}  // namespace rookshot
