// The privacy-policy gate: records the acceptance and loads the main scene
// with the bar following the load.
#pragma once

#include <memory>

#include "platform/component.h"
#include "platform/coroutine.h"
#include "platform/object.h"
#include "platform/ui.h"

namespace rookshot {

class AsyncOperation;

class PrivacyPolicyManager final : public Behaviour {
 public:
  static constexpr const char* kTypeName = "PrivacyPolicyManager";
  static void Declare(TypeDecl<PrivacyPolicyManager>& d);

  Ref<Slider> slider;
  std::shared_ptr<AsyncOperation> asyncOpr;

  void privacyPolicyAcceptBtnClick();

  void Start() override;

 private:
  Coroutine load_level();
};

}  // namespace rookshot
