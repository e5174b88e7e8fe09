// The game's pages outside it and its share text: the main menu's More
// games, Follow us and Share, and the complete panels' Share. The addresses
// come from settings.ini ([links]), never from code, like the developer page.
#pragma once

#include <string>

#include "game/texts.h"
#include "platform/application.h"

namespace rookshot {

struct GameLinks {
  static inline std::string moreGames;
  static inline std::string followUs;
  static inline std::string sharePage;
};

// What a player pastes to a friend.
inline std::string ShareText() {
  std::string text = texts::Say("Rookshot: six fields of crows, one rifle, no time to waste. Can you clear them all?");
  if (!GameLinks::sharePage.empty()) text += " " + GameLinks::sharePage;
  return text;
}

// Copies the share text and says so; a desktop has no share sheet.
inline void ShareGame() {
  if (Application::SetClipboardText(ShareText())) {
    Toast::Show(texts::Say("Share text copied: paste it to a friend"));
  } else {
    Toast::Show(texts::Say("The share text could not be copied"));
  }
}

// The player sees something happen whether or not a browser starts.
inline void OpenGamePage(const std::string& url) {
  const std::string noBrowser = texts::Format("No web browser could be opened. Visit %s", url.c_str());
  if (url.empty()) {
    Toast::Show(texts::Say("This page is not available yet"));
  } else if (Application::OpenURL(url, [noBrowser] { Toast::Show(noBrowser); })) {
    Toast::Show(texts::Format("Opening %s", url.c_str()));
  } else {
    Toast::Show(noBrowser);
  }
}

}  // namespace rookshot
