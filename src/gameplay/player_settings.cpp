/*
 * Reads the player's choices from the preferences store into a plain struct, then copies them onto
 * a rig. Load and ApplyTo are separate steps, so a changed preference reaches the rig only when
 * both run again.
 */
#include "gameplay/player_settings.h"

#include <algorithm>

#include "game/prefs_keys.h"
#include "platform/game_object.h"
#include "platform/kit.h"
#include "platform/prefs.h"

namespace rookshot {
namespace {

// Absent (or not a positive int): 0, the rig keeps its own.
int Sensitivity(const char* key) {
  const int stored = Prefs::GetInt(key);
  if (stored <= 0) return 0;
  // A stored 20 becomes 40 and 900 becomes 400.
  return std::clamp(stored, PlayerSettings::kMinSensitivity, PlayerSettings::kMaxSensitivity);
}

}  // namespace

PlayerSettings PlayerSettings::Load() {
  PlayerSettings s;
  s.lookSensitivity = Sensitivity(keys::kPlayerLookSensitivity);
  s.scopeSensitivity = Sensitivity(keys::kPlayerScopeSensitivity);
  s.invertLook = Prefs::GetInt(keys::kPlayerInvertLook) == 1;
  s.holdToScope = Prefs::GetInt(keys::kPlayerScopeHold) == 1;
  s.leftHanded = Prefs::GetInt(keys::kPlayerLeftHanded) == 1;
  return s;
}

void PlayerSettings::ApplyTo(GameObject& rig) const {
  if (auto* look = rig.GetComponentInChildren<FPSController>(true)) {
    // A stored 150 becomes 0.15 degrees per pixel. The switches below have no such "unset" value:
    // they always overwrite the rig's own, with false when the key is absent.
    if (lookSensitivity > 0) look->sensitivity = static_cast<float>(lookSensitivity) / 1000.0f;
    if (scopeSensitivity > 0) look->scopeSensitivity = static_cast<float>(scopeSensitivity) / 1000.0f;
    look->invertY = invertLook;
  }
  if (auto* gun = rig.GetComponentInChildren<GunHandler>(true)) {
    gun->holdToScope = holdToScope;
    gun->leftHanded = leftHanded;
  }
}

}  // namespace rookshot
