// The front end on the test scenes: start-up and the privacy gate, the
// level screen and its locks, the menus and the back key, the loading
// panel.
#include "frontend/menu_controller.h"
#include "game/links.h"
#include "game_support/game_world.h"
#include "platform/application.h"

namespace rookshot::testing {
namespace {

class FrontendScript : public GameWorldTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(FrontendScript, Passes) { DriveFile(std::string(ROOKSHOT_FRONTEND_SCRIPTS) + "/" + GetParam() + ".drive"); }

INSTANTIATE_TEST_SUITE_P(Scripts, FrontendScript, ::testing::ValuesIn(DriveScriptsIn(ROOKSHOT_FRONTEND_SCRIPTS)),
                         ScriptName);

// A page button with no browser to start, or no address set, still tells
// the player something.
TEST_F(GameWorldTest, APageThatCannotOpenSaysSo) {
  Load("All_In_One");
  Frames(2);
  auto* menu = FindObjectOfType<MenuController>();
  ASSERT_NE(menu, nullptr);
  Application::SetHeadless(false);
  std::vector<std::string> opened;
  Application::SetOpenerForTests([&](const std::vector<std::string>& argv) {
    opened.push_back(argv.back());
    return false;
  });
  GameLinks::moreGames = "https://rookshot.example/games";
  GameLinks::followUs = "";
  menu->moreBtnClicked();
  EXPECT_EQ(opened, (std::vector<std::string>{"https://rookshot.example/games"}));
  EXPECT_EQ(Toast::Text(), "No web browser could be opened. Visit https://rookshot.example/games");
  menu->fbBtnClicked();
  EXPECT_EQ(opened.size(), 1u) << "no address, nothing to open";
  EXPECT_EQ(Toast::Text(), "This page is not available yet");
  GameLinks::moreGames.clear();
}

}  // namespace
}  // namespace rookshot::testing
