/*
 * Brackets synchronous scene loads: LoadWithBusy starts the indicator first, and the arriving
 * screen calls EndBusy.
 */
#include "legacy/classic.h"

#include "platform/application.h"
#include "platform/scene_manager.h"

namespace rookshot::classic {

void ShowBusy() { BusyIndicator::Start(); }

void LoadWithBusy(int buildIndex) {
  ShowBusy();
  Scenes::LoadScene(buildIndex);
}

void EndBusy() { BusyIndicator::Stop(); }

}  // namespace rookshot::classic
