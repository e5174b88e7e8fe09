/*
 * Starts a scene load and returns a handle that the caller polls through LoadFinished until it
 * gives true.
 */
#include "frontend/scene_flow.h"

#include "platform/log.h"
#include "platform/scene_manager.h"
#include "platform/ui.h"

namespace rookshot {

std::shared_ptr<AsyncOperation> StartSceneLoad(const char* scene) {
  if (!Scenes::Available()) {
    Log("cannot load \"", scene, "\": no scene manager");
    return nullptr;
  }
  return Scenes::LoadSceneAsync(scene);
}

bool LoadFinished(const AsyncOperation* load, const Ref<Slider>& slider) {
  // Null must end the wait, or a refused load would be polled forever.
  if (load == nullptr || load->isDone()) return true;
  if (Slider* bar = slider.Get()) bar->SetValue(load->progress());
  return false;
}

}  // namespace rookshot
