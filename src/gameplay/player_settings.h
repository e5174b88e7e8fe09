// The player's look and control settings, as kept in the preferences store,
// and how they reach the shooting kit's rig.
#pragma once

namespace rookshot {

class GameObject;

struct PlayerSettings {
  // Thousandths of a degree per pixel of drag; 0 leaves the rig's own.
  static constexpr int kMinSensitivity = 40;
  static constexpr int kMaxSensitivity = 400;
  int lookSensitivity = 0;
  int scopeSensitivity = 0;
  bool invertLook = false;
  bool holdToScope = false;
  bool leftHanded = false;

  // Stored sensitivities out of range are pulled into it; switches count as
  // on only at 1, like the game's other switches.
  static PlayerSettings Load();
  // Onto the FPSController and GunHandler of a rig (on it or below).
  void ApplyTo(GameObject& rig) const;
};

}  // namespace rookshot
