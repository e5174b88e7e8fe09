/*
 * Brings the stored unlock level and its static copy into step at creation.
 */
#include "frontend/static_game_value.h"

#include "game/prefs_keys.h"
#include "platform/game_object.h"
#include "platform/prefs.h"
#include "platform/world.h"

namespace rookshot {

void staticGameValue::Declare(TypeDecl<staticGameValue>& d) {
  d.Base<Behaviour>().Field("PrefDel", &staticGameValue::PrefDel).Static("UnlockLevel", &UnlockLevel);
}

void staticGameValue::Awake() {
  // A wipe leaves the key absent, so the else branch stores the static's current value, 1 in a new
  // process.
  if (PrefDel) Prefs::DeleteAll();
  if (Prefs::HasKey(keys::kUnlockLevel)) {
    UnlockLevel = Prefs::GetInt(keys::kUnlockLevel);
  } else {
    Prefs::SetInt(keys::kUnlockLevel, UnlockLevel);
  }
  DontDestroyOnLoad(gameObject());
}

}  // namespace rookshot
