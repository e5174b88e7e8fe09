// The scenes the main game loads by name, and one step of a loading bar
// that follows a background scene load.
#pragma once

#include <memory>

#include "platform/object.h"
#include "platform/ui.h"

namespace rookshot {

class AsyncOperation;

inline constexpr char kPrivacyPolicyScene[] = "PrivacyPolicyScene";
inline constexpr char kMainScene[] = "All_In_One";

// The load, or null (and logged) when there is no scene manager or no such
// scene.
std::shared_ptr<AsyncOperation> StartSceneLoad(const char* scene);
// True once the load is done (or there is none); otherwise moves the bar,
// when there is one, to the load's progress.
bool LoadFinished(const AsyncOperation* load, const Ref<Slider>& slider);

}  // namespace rookshot
