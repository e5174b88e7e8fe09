// Every loading bar of the game. In the start-up scene (is_splash) it waits
// 2 s, then loads the privacy-policy scene or the main scene in the
// background. On the main scene's loading panel it fills its bar at a fixed
// rate, then sets a level up or shows the main menu.
#pragma once

#include <memory>

#include "platform/component.h"
#include "platform/coroutine.h"
#include "platform/object.h"
#include "platform/ui.h"

namespace rookshot {

class AsyncOperation;

class LoadLevel_splashScript final : public Behaviour {
 public:
  static constexpr const char* kTypeName = "LoadLevel_splashScript";
  static void Declare(TypeDecl<LoadLevel_splashScript>& d);

  // The loader that last ran its start step.
  static inline Ref<LoadLevel_splashScript> instance;

  Ref<Slider> slider;
  std::shared_ptr<AsyncOperation> asyncOpr;
  bool is_splash = false;

  // The message the level screen's play button broadcasts.
  void pass_loading_level(int level_number);
  void loading_menu_corotine();

  void OnEnable() override;
  void Start() override;

 private:
  void start_loading();
  Coroutine load_level();
  Coroutine load_level_number(int level_number);
  Coroutine load_menu_level();
  void hide_ads();

  float load_val = 0;
  float load_started_value = 0.01f;
};

}  // namespace rookshot
