// The kill label of the gameplay HUD: the object named "Text_killed",
// reading "<crows killed> / <crows to kill>".
//
// The rest of the state the main scene's controllers share lives as static
// fields on the class that mainly works with it:
//   DummyTarget::noOfDeath, TotalNoOfCrow, score        kills of the run
//   GamePlayBtnHandler::isPause, isFail, isComplete,
//     isCompleteLast, isRectWork, TotalTimeGiven        flags and countdown
//   MenuController::selectedLevel                       level the play button starts
//   staticGameValue::UnlockLevel                        highest unlocked level
//   GameController::isAdshow                            ads switch ("RemoveAds")
#pragma once

#include <string>

namespace rookshot {

inline constexpr char kKillLabelName[] = "Text_killed";

std::string KillLabelText();
// Skipped when the label is not found (an inactive HUD) or has no text.
void RefreshKillLabel();

}  // namespace rookshot
