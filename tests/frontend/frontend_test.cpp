// The front end on the test scenes: start-up and the privacy gate, the
// level screen and its locks, the menus and the back key, the loading
// panel.
#include "game_support/game_world.h"

namespace rookshot::testing {
namespace {

class FrontendScript : public GameWorldTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(FrontendScript, Passes) { DriveFile(std::string(ROOKSHOT_FRONTEND_SCRIPTS) + "/" + GetParam() + ".drive"); }

INSTANTIATE_TEST_SUITE_P(Scripts, FrontendScript, ::testing::ValuesIn(DriveScriptsIn(ROOKSHOT_FRONTEND_SCRIPTS)),
                         ScriptName);

}  // namespace
}  // namespace rookshot::testing
