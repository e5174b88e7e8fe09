#include "content/fonts.h"

#include "platform/assets.h"

namespace rookshot::content {

void RegisterFonts() {
  Assets::Make<Font>("ui", "DejaVu Sans");
  // The same style for Chinese text.
  Assets::Make<Font>("ui_chinese", "WenQuanYi Micro Hei");
}

}  // namespace rookshot::content
